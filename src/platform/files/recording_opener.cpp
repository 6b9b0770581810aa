#include "platform/files/recording_opener.h"

namespace platform {

void RecordingOpener::OpenAddress(const std::string& url) {
    std::lock_guard lock(mutex_);
    addresses_.push_back(url);
}

void RecordingOpener::OpenFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.push_back(path);
}

std::vector<std::string> RecordingOpener::Addresses() const {
    std::lock_guard lock(mutex_);
    return addresses_;
}

std::vector<std::string> RecordingOpener::Files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

void RecordingOpener::Clear() {
    std::lock_guard lock(mutex_);
    addresses_.clear();
    files_.clear();
}

}  // namespace platform
