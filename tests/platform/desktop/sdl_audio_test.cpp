#include "platform/desktop/sdl_audio.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace desktop {
namespace {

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
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        auto exists = [&](const std::string& path) { return c.paths.count(path) > 0; };
        auto list = [&](const std::string& folder) {
            return folder == "/dev/snd" ? c.snd : std::vector<std::string>{};
        };
        EXPECT_EQ(AudioOutputMayExist(env, exists, list), c.expected);
    }
}

}  // namespace
}  // namespace desktop
