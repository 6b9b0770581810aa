// ExternalOpener: hands something to the world outside the app: an address (a store page) to the
// system's browser, or a file (a staged pack) to the program the system registers for its type.
// Implementations return at once and never throw into the app. An address is fire and forget (a
// failure is logged); a file's opening ends with one OpenOutcome, which the caller must not take
// to arrive on its own thread.
#pragma once

#include <functional>
#include <string>

namespace platform {

struct OpenOutcome {
    enum class Kind {
        Opened,      // the program took the file and ended well (exit status 0)
        HandedOver,  // the program still runs after the grace time: it has the file
        Failed,      // the program could not start, or ended with a non-zero status
    };
    Kind kind = Kind::Failed;
    std::string detail;  // Failed: why, in one line; otherwise empty
};

// Called exactly once per OpenFile, on any thread (possibly inside OpenFile).
using OpenCallback = std::function<void(const OpenOutcome&)>;

class ExternalOpener {
  public:
    virtual ~ExternalOpener() = default;
    virtual void OpenAddress(const std::string& url) = 0;
    virtual void OpenFile(const std::string& path, OpenCallback onEnded) = 0;
};

}  // namespace platform
