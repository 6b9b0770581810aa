// PluginFaultPlan: the scripted failures of the game plugin that the headless host offers, so that a
// scenario can drive a failed save or import without a broken machine. The bridge asks it before each
// "ApplyMod"; a planned failure is reported as the plugin's own error and the plugin is not called,
// so nothing is written. The desktop host has none. Safe from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace platform::java {

class PluginFaultPlan {
public:
    // The next "ApplyMod", whatever it does, reports this error.
    void FailNextApplyMod(std::string error) {
        std::lock_guard lock(mutex_);
        nextApplyMod_ = std::move(error);
    }
    // The next "ApplyMod" that imports into the game's folders (an empty save name) reports this error.
    void FailNextImport(std::string error) {
        std::lock_guard lock(mutex_);
        nextImport_ = std::move(error);
    }
    // The error planned for an "ApplyMod" about to be made, which it uses up; none: call the plugin.
    std::optional<std::string> TakeFailure(bool importing) {
        std::lock_guard lock(mutex_);
        std::optional<std::string> planned;
        if (importing && nextImport_) {
            planned.swap(nextImport_);
        } else if (nextApplyMod_) {
            planned.swap(nextApplyMod_);
        }
        return planned;
    }

private:
    std::mutex mutex_;
    std::optional<std::string> nextApplyMod_;
    std::optional<std::string> nextImport_;
};

}  // namespace platform::java
