// Audio: the platform's sound output for one-shot clips. A clip is a path below the asset folder;
// plays overlap and interrupt nothing. The headless host records plays instead of sounding them.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void PlayOneShot(const std::string& clip, float volume) = 0;
};

// Counts every play; what the headless host and tests use. Plays of one clip in a row are held as
// one entry with a count, so a long run (the monkey's hours, a benchmark's session of clicks) holds
// an entry per change of clip, not one per play.
class RecordingAudio final : public Audio {
public:
    void PlayOneShot(const std::string& clip, float) override {
        std::lock_guard lock(mutex_);
        ++plays_;
        if (!runs_.empty() && runs_.back().clip == clip)
            ++runs_.back().count;
        else
            runs_.push_back({clip, 1});
    }
    std::size_t PlayCount() const {
        std::lock_guard lock(mutex_);
        return plays_;
    }
    // Every play's clip, oldest first.
    std::vector<std::string> Clips() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& run : runs_) out.insert(out.end(), run.count, run.clip);
        return out;
    }
    // Entries held: one per run of plays of the same clip.
    std::size_t HeldRuns() const {
        std::lock_guard lock(mutex_);
        return runs_.size();
    }

private:
    struct Run {
        std::string clip;
        std::size_t count;
    };
    mutable std::mutex mutex_;
    std::vector<Run> runs_;
    std::size_t plays_ = 0;
};

}  // namespace platform
