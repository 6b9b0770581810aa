// SystemOpener: the desktop's opener. It starts a configured program (xdg-open by default) with the
// address or file as its last argument, without a shell, and reaps it on a thread of its own.
// It never blocks the caller and never throws. For a file it tells how the program ended: exit 0,
// a non-zero exit or no start at all, or still running after the grace time (it has the file).
#pragma once

#include <string>
#include <vector>

#include "platform/files/external_opener.h"

namespace platform {

struct SystemOpenerSettings {
    // Program and leading arguments; the program is looked up on PATH.
    std::vector<std::string> addressCommand = {"xdg-open"};
    std::vector<std::string> fileCommand = {"xdg-open"};
    // Some handlers keep xdg-open waiting while they run: still running this long counts as taken.
    double graceSeconds = 2.0;
};

class SystemOpener final : public ExternalOpener {
  public:
    explicit SystemOpener(SystemOpenerSettings settings = {});

    // An address starting with '-' would be read as an option by the program, so it is refused.
    void OpenAddress(const std::string& url) override;
    // A relative path is made absolute first, which also keeps it from looking like an option.
    // onEnded runs on the watching thread, or inside this call when the program cannot start.
    void OpenFile(const std::string& path, OpenCallback onEnded) override;

private:
    SystemOpenerSettings settings_;
};

}  // namespace platform
