// SdlAudio: the desktop's sound output: one-shot clips of the asset folder played through
// SDL2_mixer on the first free channel, so that quick repeated clicks overlap. SDL2_mixer is loaded
// and the device opened on a thread of their own (the host starts it once the window shows its first
// frame, so that neither holds that frame up); a play that comes before they are done waits for them,
// so no sound is lost. Where no audio device can be opened (a server, CI with the dummy driver) or the
// library is missing, it stays silent and says so once in the log; it never fails the app. Main
// thread only, apart from the opening it starts.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/desktop/mixer_library.h"

struct SDL_Thread;

namespace desktop {

// Whether this machine may have a sound output: a driver named in SDL_AUDIODRIVER, a sound card's
// playback device under /dev/snd, or a PulseAudio or PipeWire server. Asking for audio where there is
// none makes the ALSA library print errors of its own, so the audio is not even tried then.
// `env` reads an environment variable (null when unset); `exists` tells whether a path exists, and
// `list` names the entries of a folder.
bool AudioOutputMayExist(const std::function<const char*(const char*)>& env,
                         const std::function<bool(const std::string&)>& exists,
                         const std::function<std::vector<std::string>(const std::string&)>& list);

class SdlAudio final : public platform::Audio {
public:
    // Opens nothing yet. `library` is the SDL2_mixer to load.
    explicit SdlAudio(std::string assetsDir, int channels = 16,
                      std::string library = MixerLibrary::kDefaultName);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Starts loading SDL2_mixer and opening the device on a thread of their own; later calls do
    // nothing. A play (or Available) starts them, and waits for them, if nobody did.
    void OpenInBackground();
    void PlayOneShot(const std::string& clip, float volume) override;
    // Whether a device is open (false: every play is silent), once the opening is done.
    bool Available();
    // Plays that started on a channel, and plays that found no free channel or no readable clip.
    int Played() const { return played_; }
    int Dropped() const { return dropped_; }

private:
    // On the opening thread: nothing else touches the members below it until it is joined.
    void Open();
    void WaitUntilOpened();
    Mix_Chunk* Load(const std::string& clip);

    std::string assetsDir_;
    int channels_;
    std::string library_;
    // An SDL thread rather than a std::thread: SDL frees its per-thread state (its error text) when
    // a thread of its own ends.
    SDL_Thread* opening_ = nullptr;
    bool started_ = false;
    const MixerLibrary* mixer_ = nullptr;
    bool subsystem_ = false;
    bool open_ = false;
    int played_ = 0;
    int dropped_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> unreadable_;
};

}  // namespace desktop
