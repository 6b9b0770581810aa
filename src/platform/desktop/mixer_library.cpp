/*
 * Opens the mixer by file name and fills a table of its functions, all of them or none. Shared
 * puts a process-wide map, keyed by that name, in front of Load and lends out pointers that
 * callers must not delete.
 */
#include "platform/desktop/mixer_library.h"

#include <map>
#include <mutex>

#include "platform/files/shared_library.h"

namespace desktop {

std::unique_ptr<MixerLibrary> MixerLibrary::Load(const std::string& name, std::string& error) {
    platform::SharedLibrary library(name);
    if (!library.Loaded()) {
        error = library.LoadError();
        return nullptr;
    }
    auto mixer = std::make_unique<MixerLibrary>();
    library.Bind(mixer->LinkedVersion, "Mix_Linked_Version");
    library.Bind(mixer->OpenAudio, "Mix_OpenAudio");
    library.Bind(mixer->AllocateChannels, "Mix_AllocateChannels");
    library.Bind(mixer->LoadWav, "Mix_LoadWAV");
    library.Bind(mixer->PlayChannel, "Mix_PlayChannel");
    library.Bind(mixer->Volume, "Mix_Volume");
    library.Bind(mixer->HaltChannel, "Mix_HaltChannel");
    library.Bind(mixer->FreeChunk, "Mix_FreeChunk");
    library.Bind(mixer->CloseAudio, "Mix_CloseAudio");
    // Checked once after the last Bind, so a caller holding a table need not test single pointers.
    if (!library.Missing().empty()) {
        // Not the mixer (or a build of it without these): of no use here.
        error = library.MissingText();
        library.Close();
        return nullptr;
    }
    mixer->handle = library.Handle();
    return mixer;
}

const MixerLibrary* MixerLibrary::Shared(const std::string& name, std::string& error) {
    static std::mutex mutex;
    // Never destroyed, like the libraries it holds.
    static auto* loaded = new std::map<std::string, std::unique_ptr<MixerLibrary>>();
    // Held during Load too: two threads asking first for one name open it once.
    std::lock_guard lock(mutex);
    if (auto it = loaded->find(name); it != loaded->end()) return it->second.get();
    // A failure is not remembered, so the next call tries again.
    auto mixer = Load(name, error);
    if (!mixer) return nullptr;
    return loaded->emplace(name, std::move(mixer)).first->second.get();
}

}  // namespace desktop
