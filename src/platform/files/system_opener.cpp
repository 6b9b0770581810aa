#include "platform/files/system_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/engine/log.h"

extern char** environ;

namespace platform {
namespace {

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// Waits for the child on a thread of its own, so neither the caller nor the opener ever waits for
// the program (xdg-open may stay until the browser it started exits).
void ReapInBackground(pid_t child, std::string program, std::string argument) {
    try {
        std::thread([child, program = std::move(program), argument = std::move(argument)] {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0) {
                if (errno != EINTR) return;
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                engine::Log::Warning("'" + program + "' exited with status " +
                                     std::to_string(WEXITSTATUS(status)) + " for '" + argument + "'");
            }
        }).detach();
    } catch (const std::exception& error) {
        engine::Log::Error("cannot watch '" + program + "' (process " + std::to_string(child) +
                           "): " + error.what());
    }
}

void Start(const std::vector<std::string>& command, const std::string& argument) {
    if (command.empty() || command.front().empty()) {
        engine::Log::Error("cannot open '" + argument + "': no command is configured");
        return;
    }
    std::vector<std::string> arguments = command;
    arguments.push_back(argument);
    std::vector<char*> argv;
    for (auto& item : arguments) argv.push_back(item.data());
    argv.push_back(nullptr);

    // The child starts with no blocked signals and default SIGPIPE, whatever the app set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int error = ::posix_spawnp(&child, argv.front(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        engine::Log::Error("cannot start '" + command.front() + "' to open '" + argument +
                           "': " + Reason(error));
        return;
    }
    ReapInBackground(child, command.front(), argument);
}

}  // namespace

SystemOpener::SystemOpener(SystemOpenerSettings settings) : settings_(std::move(settings)) {}

void SystemOpener::OpenAddress(const std::string& url) {
    if (url.empty()) {
        engine::Log::Error("refusing to open an empty address");
        return;
    }
    if (url.front() == '-') {
        engine::Log::Error("refusing to open address '" + url + "': it would be read as an option");
        return;
    }
    Start(settings_.addressCommand, url);
}

void SystemOpener::OpenFile(const std::string& path) {
    if (path.empty()) {
        engine::Log::Error("refusing to open an empty file path");
        return;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        engine::Log::Error("cannot open '" + path + "': " + error.message());
        return;
    }
    Start(settings_.fileCommand, absolute.string());
}

}  // namespace platform
