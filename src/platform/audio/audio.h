// Audio: the platform's sound output for one-shot clips. A clip is a path below the asset folder;
// plays overlap and interrupt nothing. The headless host records plays instead of sounding them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void PlayOneShot(const std::string& clip, float volume) = 0;
};

// Counts every play; what the headless host and tests use.
class RecordingAudio final : public Audio {
public:
    void PlayOneShot(const std::string& clip, float volume) override {
        std::lock_guard lock(mutex_);
        plays_.push_back({clip, volume});
    }
    std::size_t PlayCount() const {
        std::lock_guard lock(mutex_);
        return plays_.size();
    }
    std::vector<std::string> Clips() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (auto& p : plays_) out.push_back(p.clip);
        return out;
    }

private:
    struct Play {
        std::string clip;
        float volume;
    };
    mutable std::mutex mutex_;
    std::vector<Play> plays_;
};

}  // namespace platform
