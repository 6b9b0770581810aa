/*
 * Records open requests and answers file openings from a script, with one mutex guarding the lists
 * and the script. A file opening takes the scripted ending and either answers before returning or,
 * for a hang, parks its callback. Advance adds time to the parked openings and answers those that
 * have waited long enough.
 */
#include "platform/files/recording_opener.h"

#include <utility>

namespace platform {

void RecordingOpener::OpenAddress(const std::string& url) {
    std::lock_guard lock(mutex_);
    addresses_.push_back(url);
}

void RecordingOpener::OpenFile(const std::string& path, OpenCallback onEnded) {
    OpenOutcome outcome;
    {
        std::lock_guard lock(mutex_);
        files_.push_back(path);
        // A script serves one opening: taking it puts Open back, so the following call succeeds
        // unless scripted again.
        const Script script = std::exchange(next_, Script::Open);
        switch (script) {
            case Script::Open:
                outcome.kind = OpenOutcome::Kind::Opened;
                break;
            case Script::Exit:
                if (nextStatus_ == 0) {
                    outcome.kind = OpenOutcome::Kind::Opened;
                } else {
                    outcome.detail = "'xdg-open' exited with status " + std::to_string(nextStatus_) +
                                     " for '" + path + "'";
                }
                break;
            case Script::Missing:
                outcome.detail = "cannot start 'xdg-open' to open '" + path + "': No such file or directory";
                break;
            case Script::Hang:
                hanging_.push_back({path, 0, std::move(onEnded)});
                return;
        }
    }
    // Outside the lock: the callback may open another file.
    if (onEnded) onEnded(outcome);
}

void RecordingOpener::FailNext(int exitStatus) {
    std::lock_guard lock(mutex_);
    next_ = Script::Exit;
    nextStatus_ = exitStatus;
}

void RecordingOpener::MissingNext() {
    std::lock_guard lock(mutex_);
    next_ = Script::Missing;
}

void RecordingOpener::HangNext() {
    std::lock_guard lock(mutex_);
    next_ = Script::Hang;
}

void RecordingOpener::Advance(double seconds) {
    // Due callbacks are moved out under the lock and run after it, so one that opens another file
    // neither deadlocks on mutex_ nor disturbs the loop over hanging_.
    std::vector<OpenCallback> due;
    {
        std::lock_guard lock(mutex_);
        for (auto it = hanging_.begin(); it != hanging_.end();) {
            it->waited += seconds;
            // With a grace of 2 s, steps of 0.5 s bring the answer on the fourth call.
            if (it->waited >= graceSeconds_) {
                due.push_back(std::move(it->onEnded));
                it = hanging_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& onEnded : due)
        if (onEnded) onEnded({OpenOutcome::Kind::HandedOver, {}});
}

std::vector<std::string> RecordingOpener::Addresses() const {
    std::lock_guard lock(mutex_);
    return addresses_;
}

std::vector<std::string> RecordingOpener::Files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

// A pending script and the hanging openings stay, so Advance can still answer those.
void RecordingOpener::Clear() {
    std::lock_guard lock(mutex_);
    addresses_.clear();
    files_.clear();
}

}  // namespace platform
