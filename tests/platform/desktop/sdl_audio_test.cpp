/*
 * Checks playing sounds through SDL and the decision whether to try an audio output at all. The
 * fixture points SDL at its dummy driver, so the playing tests open a device without sound
 * hardware, and it restores the environment afterwards. The last test gives AudioOutputMayExist an
 * invented environment, file system and folder listing, so its result does not depend on the
 * machine.
 */
#include "platform/desktop/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/log.h"

namespace desktop {
namespace {

// The dummy audio driver plays into nothing at the real pace: a device that any machine can open.
class SdlAudioPlaying : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string, because the pointer from getenv may not survive the setenv below.
        if (const char* value = std::getenv("SDL_AUDIODRIVER")) saved_ = value;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The log is shared by the process. Lines left by an earlier test would upset the count of
        // messages below.
        engine::Log::Clear();
    }
    void TearDown() override {
        // A variable that was not set before is removed again, not left behind with some value.
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    const std::string clip = "sounds/click.wav";

private:
    std::optional<std::string> saved_;
};

TEST_F(SdlAudioPlaying, PlayThatComesBeforeTheDeviceIsOpenWaitsForIt) {
    struct Case {
        const char* name;
        bool openInBackground;
    } cases[] = {
        {"opening on its thread, not yet done", true},
        {"nobody started the opening", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so the counters start at zero and no device is open from the
        // case before.
        SdlAudio audio(ADDON_ASSETS_DIR);
        if (c.openInBackground) audio.OpenInBackground();
        audio.PlayOneShot(clip, 1);
        // Checked right after the call, with no waiting here: PlayOneShot itself has to see the
        // opening through, or do it, before it returns.
        EXPECT_EQ(audio.Played(), 1);
        EXPECT_EQ(audio.Dropped(), 0);
        EXPECT_TRUE(audio.Available());
    }
}

TEST_F(SdlAudioPlaying, MissingMixerLeavesTheSoundOffAndSaysSo) {
    SdlAudio audio(ADDON_ASSETS_DIR, 16, "libaddon-no-such-mixer.so.0");
    audio.OpenInBackground();
    audio.PlayOneShot(clip, 1);
    EXPECT_EQ(audio.Played(), 0);
    EXPECT_FALSE(audio.Available());
    int mentions = 0;
    for (const auto& line : engine::Log::Lines())
        mentions += line.text.find("Sound off") != std::string::npos &&
                    line.text.find("libaddon-no-such-mixer.so.0") != std::string::npos;
    // Exactly one line, although both the opening and the play request ran into the missing
    // library.
    EXPECT_EQ(mentions, 1);
}

TEST(SdlAudio, TriesTheOutputOnlyWhereOneMayExist) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::set<std::string> paths;
        std::vector<std::string> snd;
        bool expected;
    } cases[] = {
        {"nothing at all (a CI container)", {}, {}, {}, false},
        {"a capture-only card", {}, {}, {"controlC0", "pcmC0D0c", "timer"}, false},
        {"a playback device", {}, {}, {"controlC0", "pcmC0D0p"}, true},
        {"a driver asked for by name", {{"SDL_AUDIODRIVER", "dummy"}}, {}, {}, true},
        {"a remote PulseAudio server", {{"PULSE_SERVER", "tcp:10.0.0.2"}}, {}, {}, true},
        {"a PipeWire session",
         {{"XDG_RUNTIME_DIR", "/run/user/1000"}},
         {"/run/user/1000/pipewire-0"},
         {},
         true},
        {"a PulseAudio session",
         {{"XDG_RUNTIME_DIR", "/run/user/1000"}},
         {"/run/user/1000/pulse/native"},
         {},
         true},
        {"a runtime folder without a server", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, {}, false},
        {"an empty driver name", {{"SDL_AUDIODRIVER", ""}}, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto env = [&](const char* name) -> const char* {
            // Gives null for a variable that is not set, as getenv does.
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        auto exists = [&](const std::string& path) { return c.paths.count(path) > 0; };
        auto list = [&](const std::string& folder) {
            // Only the sound device folder has entries. In it a name such as pcmC0D0p ends in p
            // for playback, and pcmC0D0c in c for capture.
            return folder == "/dev/snd" ? c.snd : std::vector<std::string>{};
        };
        EXPECT_EQ(AudioOutputMayExist(env, exists, list), c.expected);
    }
}

}  // namespace
}  // namespace desktop
