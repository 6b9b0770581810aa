// RecordingOpener: the opener of the headless host. It remembers every address and file it was asked
// to open, in order, and starts nothing. Safe to call and to read from any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/files/external_opener.h"

namespace platform {

class RecordingOpener final : public ExternalOpener {
  public:
    void OpenAddress(const std::string& url) override;
    void OpenFile(const std::string& path) override;

    std::vector<std::string> Addresses() const;
    std::vector<std::string> Files() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> addresses_;
    std::vector<std::string> files_;
};

}  // namespace platform
