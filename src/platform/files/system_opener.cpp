#include "platform/files/system_opener.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/engine/log.h"

extern char** environ;

namespace platform {
namespace {

using Steady = std::chrono::steady_clock;

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// Starts the program without a shell; the child's pid, or the errno of a failed start.
std::pair<pid_t, int> Spawn(const std::vector<std::string>& command, const std::string& argument) {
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
    return {error == 0 ? child : -1, error};
}

int Reap(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

std::string Ending(const std::string& program, int status) {
    if (status < 0) return "'" + program + "' could not be waited for";
    if (WIFEXITED(status))
        return "'" + program + "' exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "'" + program + "' was ended by signal " + std::to_string(WTERMSIG(status));
    return "'" + program + "' ended in an unknown way";
}

// Whether the child ended within `grace` seconds. A pidfd lets the wait sleep in the kernel; where the
// kernel has none the child is polled every few milliseconds. Neither reaps it.
bool EndsWithin(pid_t child, double grace) {
    const auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                              std::chrono::duration<double>(std::max(grace, 0.0)));
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (pidfd >= 0) {
        int ready = 0;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
            pollfd wait{pidfd, POLLIN, 0};
            ready = ::poll(&wait, 1, static_cast<int>(std::max<long long>(left, 0)));
            if (ready >= 0 || errno != EINTR) break;
        }
        ::close(pidfd);
        return ready != 0;
    }
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
            errno != EINTR)
            return true;
        if (info.si_pid == child) return true;
        if (Steady::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Report(const OpenCallback& onEnded, const OpenOutcome& outcome) {
    if (!onEnded) return;
    try {
        onEnded(outcome);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("the file opener's caller failed on its answer: ") + error.what());
    }
}

// For an address: nobody waits for the program (xdg-open may stay until the browser it started
// exits); a non-zero exit is only logged.
void StartForAddress(const std::vector<std::string>& command, const std::string& address) {
    if (command.empty() || command.front().empty()) {
        engine::Log::Error("cannot open '" + address + "': no command is configured");
        return;
    }
    const auto [child, error] = Spawn(command, address);
    if (child < 0) {
        engine::Log::Error("cannot start '" + command.front() + "' to open '" + address +
                           "': " + Reason(error));
        return;
    }
    try {
        // Named by an init-capture: clang before 16 cannot capture a structured binding itself.
        std::thread([child = child, program = command.front(), address] {
            const int status = Reap(child);
            if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0)
                engine::Log::Warning(Ending(program, status) + " for '" + address + "'");
        }).detach();
    } catch (const std::exception& e) {
        engine::Log::Error("cannot watch '" + command.front() + "' (process " + std::to_string(child) +
                           "): " + e.what());
    }
}

// For a file the caller learns how it ended. Failures are logged as warnings only: whether the
// install has failed is the caller's to say (it may still bring the file in another way).
void StartForFile(const std::vector<std::string>& command, const std::string& path, double grace,
                  OpenCallback onEnded) {
    auto fail = [&](std::string why) {
        engine::Log::Warning(why);
        Report(onEnded, {OpenOutcome::Kind::Failed, std::move(why)});
    };
    if (command.empty() || command.front().empty())
        return fail("cannot open '" + path + "': no command is configured");
    const auto [child, error] = Spawn(command, path);
    if (child < 0)
        return fail("cannot start '" + command.front() + "' to open '" + path + "': " + Reason(error));
    try {
        std::thread([child = child, program = command.front(), path, grace, onEnded = std::move(onEnded)] {
            const bool ended = EndsWithin(child, grace);
            if (!ended) {
                engine::Log::Info("'" + program + "' still runs after " + std::to_string(grace) +
                                  " s: it has taken '" + path + "'");
                Report(onEnded, {OpenOutcome::Kind::HandedOver, {}});
            }
            const int status = Reap(child);
            const bool success = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!ended && !success) engine::Log::Warning(Ending(program, status) + " for '" + path + "'");
            if (ended) {
                if (success) {
                    Report(onEnded, {OpenOutcome::Kind::Opened, {}});
                } else {
                    const std::string why = Ending(program, status) + " for '" + path + "'";
                    engine::Log::Warning(why);
                    Report(onEnded, {OpenOutcome::Kind::Failed, why});
                }
            }
        }).detach();
    } catch (const std::exception& e) {
        // Without a watcher nobody learns how it ends; that is not a file known to be taken.
        fail("cannot watch '" + command.front() + "' (process " + std::to_string(child) + "): " + e.what());
    }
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
    StartForAddress(settings_.addressCommand, url);
}

void SystemOpener::OpenFile(const std::string& path, OpenCallback onEnded) {
    if (path.empty()) {
        engine::Log::Warning("refusing to open an empty file path");
        Report(onEnded, {OpenOutcome::Kind::Failed, "refusing to open an empty file path"});
        return;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        const std::string why = "cannot open '" + path + "': " + error.message();
        engine::Log::Warning(why);
        Report(onEnded, {OpenOutcome::Kind::Failed, why});
        return;
    }
    StartForFile(settings_.fileCommand, absolute.string(), settings_.graceSeconds, std::move(onEnded));
}

}  // namespace platform
