// ScreenChangePrinter: narrates a headless session: after each frame it compares which screens
// (root objects that carry a Canvas) are shown, and which sandbox ad is showing, with the frame
// before, and prints one line per change with the virtual time. It only reads the scene.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "platform/headless/headless_host.h"

namespace headless {

class ScreenChangePrinter {
public:
    ScreenChangePrinter(HeadlessHost& host, std::ostream& out) : host_(host), out_(out) {}
    void AfterFrame();

private:
    void Print(const std::string& what);

    HeadlessHost& host_;
    std::ostream& out_;
    std::map<std::string, bool> shown_;
    std::optional<std::string> ad_;
    int restarts_ = 0;
};

// Runs the demo session (the asset folder's demo scenario, a typical install) and narrates it. It
// runs in the given data folder (kept, emptied first with freshData) or, with an empty one, in a
// temporary folder that it removes at the end; downloads and the game's folder are inside it.
int RunDemo(HeadlessOptions options, const host::AppCatalogue& catalogue, std::ostream& out, std::ostream& err);

}  // namespace headless
