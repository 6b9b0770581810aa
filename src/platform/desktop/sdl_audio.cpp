/*
 * Opens the sound device on a background thread and plays clips through the run-time loaded mixer.
 * OpenInBackground starts the work once; whatever needs the result goes through WaitUntilOpened,
 * which joins the thread before open_ and mixer_ are read, and that join is what makes these plain
 * fields usable across threads. If any step of opening fails, the reason is logged and playing
 * merely counts the sound as not played or returns.
 */
#include "platform/desktop/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/log.h"

namespace desktop {

// A cheap guess made before SDL is touched: true means that opening is worth trying, not that it
// will work. The lookups are passed in, so the answer depends on nothing but the arguments.
bool AudioOutputMayExist(const std::function<const char*(const char*)>& env,
                         const std::function<bool(const std::string&)>& exists,
                         const std::function<std::vector<std::string>(const std::string&)>& list) {
    auto set = [&](const char* name) {
        const char* value = env(name);
        return value && *value;
    };
    if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return true;
    for (const auto& entry : list("/dev/snd"))
        if (entry.rfind("pcm", 0) == 0 && !entry.empty() && entry.back() == 'p') return true;
    if (set("XDG_RUNTIME_DIR")) {
        const std::string runtime = env("XDG_RUNTIME_DIR");
        if (exists(runtime + "/pulse/native") || exists(runtime + "/pipewire-0")) return true;
    }
    return false;
}

SdlAudio::SdlAudio(std::string assetsDir, int channels, std::string library)
    : assetsDir_(std::move(assetsDir)), channels_(channels), library_(std::move(library)) {}

SdlAudio::~SdlAudio() {
    // An app that ends before its first frame never opened the device, and need not now.
    if (opening_) SDL_WaitThread(opening_, nullptr);
    // Channels are halted before their chunks are freed, and chunks are freed while the mixer is
    // still open. The function table itself is shared by the process and stays.
    if (open_) {
        mixer_->HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_) mixer_->FreeChunk(chunk);
        mixer_->CloseAudio();
    }
    // Kept apart from open_, because the subsystem may have started although the mixer or the
    // device then failed.
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::OpenInBackground() {
    // Makes repeated calls harmless, including the one from WaitUntilOpened.
    if (started_) return;
    started_ = true;
    opening_ = SDL_CreateThread(
        [](void* audio) {
            static_cast<SdlAudio*>(audio)->Open();
            return 0;
        },
        "sound", this);
    // Without a thread the opening happens here: sound is worth a wait, never its loss.
    if (!opening_) Open();
}

void SdlAudio::WaitUntilOpened() {
    OpenInBackground();
    if (opening_) SDL_WaitThread(opening_, nullptr);
    // A thread may be waited for only once. Clearing the handle lets later calls pass straight
    // through and keeps the destructor from joining again.
    opening_ = nullptr;
}

bool SdlAudio::Available() {
    WaitUntilOpened();
    return open_;
}

void SdlAudio::Open() {
    auto env = [](const char* name) -> const char* { return std::getenv(name); };
    auto exists = [](const std::string& path) {
        std::error_code error;
        return std::filesystem::exists(path, error);
    };
    auto list = [](const std::string& folder) {
        std::vector<std::string> names;
        // With the error_code form a missing folder gives an empty list rather than an exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        return names;
    };
    if (!AudioOutputMayExist(env, exists, list)) {
        engine::Log::Info("Sound off: this machine has no audio output");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Info(std::string("Sound off: no audio output (") + SDL_GetError() + ")");
        return;
    }
    // Set as soon as the subsystem is up, so the destructor shuts it down whichever later step
    // fails.
    subsystem_ = true;
    std::string error;
    mixer_ = MixerLibrary::Shared(library_, error);
    if (!mixer_) {
        engine::Log::Warning("Sound off: " + error + " (install SDL2_mixer: scripts/install-deps)");
        return;
    }
    // 44.1 kHz stereo with a buffer of 1024 sample frames, about 23 ms of sound.
    if (mixer_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Log::Info(std::string("Sound off: no audio device (") + Mix_GetError() + ")");
        return;
    }
    open_ = true;
    mixer_->AllocateChannels(channels_);
}

Mix_Chunk* SdlAudio::Load(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    // A clip that failed once is not read again, so its warning is logged a single time.
    if (unreadable_.count(clip)) return nullptr;
    std::string file = assetsDir_ + "/" + clip;
    Mix_Chunk* chunk = mixer_->LoadWav(file.c_str());
    if (!chunk) {
        engine::Log::Warning("Sound not played: cannot read '" + file + "': " + Mix_GetError());
        unreadable_.insert(clip);
        return nullptr;
    }
    chunks_.emplace(clip, chunk);
    return chunk;
}

void SdlAudio::PlayOneShot(const std::string& clip, float volume) {
    WaitUntilOpened();
    if (!open_) return;
    Mix_Chunk* chunk = Load(clip);
    // Channel -1 asks for any free channel. The result is -1 when all are busy, which counts as
    // dropped just like an unreadable clip.
    int channel = chunk ? mixer_->PlayChannel(-1, chunk, 0) : -1;
    if (channel < 0) {
        ++dropped_;
        return;
    }
    ++played_;
    // The channel is known only after PlayChannel returns, and a channel keeps its volume between
    // sounds, so it is set for every play. A volume of 0.5 becomes 64 of 128; values outside 0 to
    // 1 are clamped.
    mixer_->Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

}  // namespace desktop
