// Jvm: the one embedded Java VM of the process, started on first use with the plugin jar on its class
// path and kept until the process ends (HotSpot cannot start a second one, so it is never destroyed).
// Threads get a JNIEnv through Env(); threads it attached are detached when they end. The VM is sized
// for a plugin that makes a few short calls, and maps the plugin's class-data archive when there is
// one; a missing, stale or broken archive only costs start-up time, it never stops the VM.
#pragma once

#include <jni.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifndef ADDON_PLUGIN_JAR
#error "ADDON_PLUGIN_JAR must name the plugin jar (set by the build for addon_platform users)"
#endif

namespace platform::java {

// The class path a JvmOptions starts with: the build folder's plugin jar, until the program names the
// copy that sits beside it (an installed program's share folder). Set it before the VM's first use.
std::string DefaultClassPath();
void SetDefaultClassPath(std::string classPath);

struct JvmOptions {
    // ':'-separated; every entry must exist.
    std::string classPath = DefaultClassPath();
    // Passed to the VM as they stand, after the host's own ("-Xcheck:jni", "-Dkey=value").
    std::vector<std::string> extraOptions;
    // The class-data archive to map. Unset: the one the build makes beside the first class-path
    // entry (mcplugin.jar -> mcplugin.jsa), wherever that jar is found. Empty: none.
    std::optional<std::string> classArchive;
};

// The archive beside the first entry of `classPath`, or empty when there is none or it is older than
// that jar (made for an earlier build of it: the VM would refuse it and, with it, its own archive).
std::string ClassArchiveFor(const std::string& classPath);
// Every option the VM is started with, in order.
std::vector<std::string> VmOptions(const JvmOptions& options);

class Jvm {
public:
    // Starts the VM on the first call; later calls return it and ignore `options`. A VM that failed to
    // start is not retried: every call throws the same std::runtime_error, which says what to install.
    static Jvm& Get(const JvmOptions& options = {});
    // Starts the VM on a thread of its own and returns at once, for a host on the real clock: the
    // VM's start (tens of milliseconds) then overlaps the host's own instead of stalling a frame when
    // Java is first used. `warmUp` runs next on that thread, to load what the first use will need.
    // Get() waits for the VM if it is still starting; a failure is Get()'s as before. A VM that already
    // runs is left as it is.
    static void StartInBackground(const JvmOptions& options = {}, std::function<void()> warmUp = {});

    Jvm(const Jvm&) = delete;
    Jvm& operator=(const Jvm&) = delete;

    // The calling thread's environment; a thread unknown to the VM is attached as a daemon first.
    JNIEnv* Env();
    JavaVM* Vm() const { return vm_; }

private:
    explicit Jvm(JavaVM* vm) : vm_(vm) {}

    JavaVM* vm_;
};

}  // namespace platform::java
