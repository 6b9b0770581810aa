// MixerLibrary: SDL2_mixer loaded at run time instead of linked, so that the library and its many
// codec libraries are neither loaded nor relocated before the window's first frame. It holds the few
// functions the desktop's sound uses. Once loaded it stays for the rest of the process: the sound
// server and codec libraries it brings in are not made to be unloaded while a process runs.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <memory>
#include <string>

namespace desktop {

struct MixerLibrary {
    // The name SDL2_mixer 2 is installed under.
    static constexpr const char* kDefaultName = "libSDL2_mixer-2.0.so.0";

    // The library's functions, or null with `error` saying which file or function is missing.
    static std::unique_ptr<MixerLibrary> Load(const std::string& name, std::string& error);
    // The same, loaded once for the process: later calls with the name return the same functions.
    // Safe from any thread.
    static const MixerLibrary* Shared(const std::string& name, std::string& error);

    decltype(&Mix_Linked_Version) LinkedVersion = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV) LoadWav = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;

    void* handle = nullptr;  // dlopen's; never closed
};

}  // namespace desktop
