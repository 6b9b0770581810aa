// SdlAudio: the desktop's sound output: one-shot clips of the asset folder played through
// SDL2_mixer on the first free channel, so that quick repeated clicks overlap. Where no audio device
// can be opened (a server, CI with the dummy driver) it stays silent and says so once in the log;
// it never fails the app. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

struct Mix_Chunk;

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
    explicit SdlAudio(std::string assetsDir, int channels = 16);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(const std::string& clip, float volume) override;
    // Whether a device is open (false: every play is silent).
    bool Available() const { return open_; }
    // Plays that found no free channel or no readable clip.
    int Dropped() const { return dropped_; }

private:
    Mix_Chunk* Load(const std::string& clip);

    std::string assetsDir_;
    bool subsystem_ = false;
    bool open_ = false;
    int dropped_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> unreadable_;
};

}  // namespace desktop
