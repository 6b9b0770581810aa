// Monkey: drives the app in a headless host with a pseudo-random stream of user and system events drawn
// from a seed (taps on widgets that take taps, navigation keys, the back key, pause and resume, language
// changes and the sandbox ad network's outcomes), on the virtual clock, and checks after every frame what
// must always hold. The same seed on the same layout repeats the same run. It acts on the app only as a user
// and the outside world would, and reads the app's state without changing it; it stops at the first broken
// rule.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"

namespace app {

struct MonkeyReport {
    std::uint64_t seed = 0;
    double simulatedSeconds = 0;
    long long frames = 0;
    std::map<std::string, long long> events;   // events sent, by kind
    std::map<std::string, long long> screens;  // each page's object path: how often it came on
    long long automaticInstalls = 0;           // packs handed to the file opener
    long long manualInstalls = 0;              // plugin reports that closed the saving pop-up
    std::size_t longestPageRecord = 0;
    std::map<std::string, long long> errorLines;  // error-level log lines that break no rule, by text
    std::string violation;                        // the first broken rule; empty when all held
    std::vector<std::string> lastEvents;          // the events just before the violation, oldest first

    bool Passed() const { return violation.empty(); }
};

void PrintReport(const MonkeyReport& report, std::ostream& out);

class Monkey {
public:
    // The host must have started the app on a layout with the app's window manager; from here on the
    // sandbox ad network is in manual mode, so that every ad outcome is one of the monkey's events.
    Monkey(headless::HeadlessHost& host, std::uint64_t seed);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Runs until the app's clock has advanced by `simulatedSeconds` or a rule breaks.
    MonkeyReport Run(double simulatedSeconds);
    // Frames run so far; safe to read from another thread (a watch for hangs).
    const std::atomic<long long>& FramesDone() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The `--monkey MINUTES` entry point: an app on a fresh data folder (a temporary one when `options`
// names none) with the game and download folders inside it, driven for `minutes` of virtual time. Prints
// the report on `out`; 0 when every rule held, 1 when one broke or the app could not start.
int RunMonkey(headless::HeadlessOptions options, const host::AppCatalogue& catalogue, double minutes,
              std::ostream& out, std::ostream& err);

}  // namespace app
