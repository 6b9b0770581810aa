/*
 * Loads the mixer library with dlopen and fills a table of function pointers from it. Load accepts
 * the library only when every symbol is found, so callers need not check single pointers; Shared
 * keeps each loaded table by name for the whole process.
 */
#include "platform/desktop/mixer_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <type_traits>

namespace desktop {

std::unique_ptr<MixerLibrary> MixerLibrary::Load(const std::string& name, std::string& error) {
    // RTLD_NOW resolves the library's symbols here, so an unresolved function fails the load
    // rather than a later call.
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = reason ? std::string(reason) : "cannot load " + name;
        return nullptr;
    }
    auto mixer = std::make_unique<MixerLibrary>();
    mixer->handle = library;
    bool complete = true;
    auto bind = [&](auto& function, const char* symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, symbol));
        // Just the first missing symbol is reported; later ones leave its message alone.
        if (!function && complete) {
            complete = false;
            error = name + " has no " + symbol;
        }
    };
    bind(mixer->LinkedVersion, "Mix_Linked_Version");
    bind(mixer->OpenAudio, "Mix_OpenAudio");
    bind(mixer->AllocateChannels, "Mix_AllocateChannels");
    bind(mixer->LoadWav, "Mix_LoadWAV");
    bind(mixer->PlayChannel, "Mix_PlayChannel");
    bind(mixer->Volume, "Mix_Volume");
    bind(mixer->HaltChannel, "Mix_HaltChannel");
    bind(mixer->FreeChunk, "Mix_FreeChunk");
    bind(mixer->CloseAudio, "Mix_CloseAudio");
    if (!complete) {
        // Not the mixer (or a build of it without these): of no use here.
        dlclose(library);
        return nullptr;
    }
    return mixer;
}

const MixerLibrary* MixerLibrary::Shared(const std::string& name, std::string& error) {
    static std::mutex mutex;
    // Never destroyed, like the libraries it holds.
    static auto* loaded = new std::map<std::string, std::unique_ptr<MixerLibrary>>();
    // Held through Load as well, so two threads asking for the same name cannot both load it.
    std::lock_guard lock(mutex);
    if (auto it = loaded->find(name); it != loaded->end()) return it->second.get();
    auto mixer = Load(name, error);
    // A failure is not remembered: the next call with this name tries again.
    if (!mixer) return nullptr;
    return loaded->emplace(name, std::move(mixer)).first->second.get();
}

}  // namespace desktop
