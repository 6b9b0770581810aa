// SystemOpener: the desktop's opener. It starts a configured program (xdg-open by default) with the
// address or file as its last argument, without a shell, and reaps it in the background.
// It never blocks the caller and never throws: a program that cannot start is logged as an error.
#pragma once

#include <string>
#include <vector>

#include "platform/files/external_opener.h"

namespace platform {

struct SystemOpenerSettings {
    // Program and leading arguments; the program is looked up on PATH.
    std::vector<std::string> addressCommand = {"xdg-open"};
    std::vector<std::string> fileCommand = {"xdg-open"};
};

class SystemOpener final : public ExternalOpener {
  public:
    explicit SystemOpener(SystemOpenerSettings settings = {});

    // An address starting with '-' would be read as an option by the program, so it is refused.
    void OpenAddress(const std::string& url) override;
    // A relative path is made absolute first, which also keeps it from looking like an option.
    void OpenFile(const std::string& path) override;

  private:
    SystemOpenerSettings settings_;
};

}  // namespace platform
