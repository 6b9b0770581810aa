/*
 * Checks that the process-wide log can stop keeping lines in memory while its file sink goes on
 * receiving them, and that a scoped capture setting restores what it found. Since the log is
 * shared by the whole process, each test holds a guard that resets it on the way out.
 */
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Log;
using engine::LogLevel;

// Leaves the process-wide log as the other tests expect it: capturing, no sinks of the test's own.
struct LogGuard {
    // Being a destructor, this also runs when a failed ASSERT returns early from the test.
    ~LogGuard() {
        Log::SetCapture(true);
        Log::SetSink(nullptr);
        Log::SetFileSink(nullptr);
        Log::SetSinkLevel(LogLevel::Error);
        Log::Clear();
    }
};

TEST(Log, WithTheCaptureOffItKeepsNoLinesAndItsSinksStillTakeEveryOne) {
    LogGuard guard;
    Log::Clear();
    std::vector<std::string> filed;
    Log::SetFileSink([&filed](const engine::LogLine& line) { filed.push_back(line.text); });
    Log::Info("before");
    ASSERT_EQ(Log::Lines().size(), 1u);

    Log::SetCapture(false);
    EXPECT_TRUE(Log::Lines().empty()) << "switching the capture off drops what it held";
    for (int i = 0; i < 1000; ++i) Log::Info("line " + std::to_string(i));
    EXPECT_TRUE(Log::Lines().empty());
    // The line "before" plus the 1000 logged with the capture off.
    EXPECT_EQ(filed.size(), 1001u);
    EXPECT_EQ(filed.back(), "line 999");

    Log::SetCapture(true);
    Log::Warning("after");
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].text, "after");
}

TEST(ScopedLogCapture, PutsTheFormerSettingBack) {
    LogGuard guard;
    {
        const engine::ScopedLogCapture off(false);
        EXPECT_FALSE(Log::Capturing());
        {
            const engine::ScopedLogCapture on(true);
            EXPECT_TRUE(Log::Capturing());
        }
        // The inner scope puts back false, the value it found, not a fixed default.
        EXPECT_FALSE(Log::Capturing());
    }
    EXPECT_TRUE(Log::Capturing());
}

}  // namespace
