/*
 * Checks that loading the mixer at run time is all or nothing. Each library name in the table goes
 * through MixerLibrary::Load, which must give either an object with its functions bound or a null
 * pointer and an error text that says what was wrong.
 */
#include "platform/desktop/mixer_library.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(MixerLibrary, LoadsEveryFunctionOrSaysWhatIsMissing) {
    struct Case {
        const char* name;
        const char* library;
        bool loads;
        const char* errorNames;  // what the error must mention when it does not load
    } cases[] = {
        {"the installed SDL2_mixer", MixerLibrary::kDefaultName, true, ""},
        {"no such file", "libaddon-no-such-mixer.so.0", false, "libaddon-no-such-mixer.so.0"},
        {"a library that is not the mixer", "libanl.so.1", false, "Mix_Linked_Version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto mixer = MixerLibrary::Load(c.library, error);
        if (!c.loads) {
            EXPECT_EQ(mixer, nullptr);
            // A file that cannot be opened is reported by its own name. A library that opens but
            // is not the mixer is reported by a function it lacks.
            EXPECT_NE(error.find(c.errorNames), std::string::npos) << error;
            continue;
        }
        // Fatal, because the lines below dereference the pointer.
        ASSERT_NE(mixer, nullptr) << error;
        for (bool bound :
             {mixer->LinkedVersion != nullptr, mixer->OpenAudio != nullptr,
              mixer->AllocateChannels != nullptr, mixer->LoadWav != nullptr, mixer->PlayChannel != nullptr,
              mixer->Volume != nullptr, mixer->HaltChannel != nullptr, mixer->FreeChunk != nullptr,
              mixer->CloseAudio != nullptr})
            EXPECT_TRUE(bound);
        // The functions are the library's own: its version is the one the header describes.
        EXPECT_EQ(mixer->LinkedVersion()->major, SDL_MIXER_MAJOR_VERSION);
    }
}

}  // namespace
}  // namespace desktop
