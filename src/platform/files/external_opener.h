// ExternalOpener: hands something to the world outside the app: an address (a store page) to the
// system's browser, or a file (a staged pack) to the program the system registers for its type.
// Implementations return at once and never throw into the app; a failure is logged.
#pragma once

#include <string>

namespace platform {

class ExternalOpener {
  public:
    virtual ~ExternalOpener() = default;
    virtual void OpenAddress(const std::string& url) = 0;
    virtual void OpenFile(const std::string& path) = 0;
};

}  // namespace platform
