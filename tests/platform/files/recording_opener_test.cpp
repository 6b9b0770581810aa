/*
 * Exercises an opener that lists addresses and files separately and answers a file's callback with
 * a scripted ending. By default the answer comes inside OpenFile; after HangNext it is held back
 * until Advance has moved the opener's time to the end of the grace time. A scripting call must
 * therefore come before the opening it shapes.
 */
#include "platform/files/recording_opener.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::OpenOutcome;
using Kind = platform::OpenOutcome::Kind;

TEST(RecordingOpener, RecordsAddressesAndFilesApartInOrder) {
    platform::RecordingOpener opener;
    opener.OpenAddress("https://example.org/dev");
    opener.OpenFile("/data/addons/a.mcpack", nullptr);
    // The leading dash is recorded as given; SystemOpener is the one that refuses such addresses.
    opener.OpenAddress("-not-refused-here");
    opener.OpenFile("/data/addons/b.mcpack", nullptr);

    EXPECT_EQ(opener.Addresses(), (std::vector<std::string>{"https://example.org/dev", "-not-refused-here"}));
    EXPECT_EQ(opener.Files(), (std::vector<std::string>{"/data/addons/a.mcpack", "/data/addons/b.mcpack"}));
    opener.Clear();
    EXPECT_TRUE(opener.Addresses().empty());
    EXPECT_TRUE(opener.Files().empty());
}

TEST(RecordingOpener, KeepsEveryCallFromManyThreads) {
    platform::RecordingOpener opener;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&opener, t] {
            for (int i = 0; i < 200; ++i) {
                opener.OpenFile(std::to_string(t) + "/" + std::to_string(i), nullptr);
                if (i % 50 == 0) {
                    // Reads the list while other threads may still be appending, so reading and
                    // writing overlap. The count at this moment cannot be predicted; 4 threads
                    // with 200 openings each only bound it at 800.
                    EXPECT_LE(opener.Files().size(), 800u);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(opener.Files().size(), 800u);
}

// Each script shapes the next opening only; the one after it is opened again. Every opening is
// recorded, whatever its ending.
TEST(RecordingOpener, ScriptedEndingsApplyToTheNextOpeningOnly) {
    struct Case {
        const char* name;
        void (*script)(platform::RecordingOpener&);
        Kind kind;
        std::string detail;
    };
    // A scripted status of 0 ends like the unscripted default, as Opened, while status 4 ends as
    // Failed.
    const Case cases[] = {
        {"default", [](platform::RecordingOpener&) {}, Kind::Opened, ""},
        {"exit 0", [](platform::RecordingOpener& o) { o.FailNext(0); }, Kind::Opened, ""},
        {"exit 4", [](platform::RecordingOpener& o) { o.FailNext(4); }, Kind::Failed,
         "'xdg-open' exited with status 4 for '/p.mcpack'"},
        {"missing", [](platform::RecordingOpener& o) { o.MissingNext(); }, Kind::Failed,
         "cannot start 'xdg-open' to open '/p.mcpack': No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RecordingOpener opener;
        c.script(opener);
        std::vector<OpenOutcome> endings;
        opener.OpenFile("/p.mcpack", [&](const OpenOutcome& o) { endings.push_back(o); });
        opener.OpenFile("/q.mcpack", [&](const OpenOutcome& o) { endings.push_back(o); });
        // An ASSERT, because the checks below index both endings and must not run on a shorter
        // list.
        ASSERT_EQ(endings.size(), 2u) << "answered inside the call";
        EXPECT_EQ(endings[0].kind, c.kind);
        EXPECT_EQ(endings[0].detail, c.detail);
        EXPECT_EQ(endings[1].kind, Kind::Opened);
        EXPECT_EQ(opener.Files(), (std::vector<std::string>{"/p.mcpack", "/q.mcpack"}));
    }
}

TEST(RecordingOpener, AHangIsHandedOverOnceTheGraceTimeHasPassed) {
    platform::RecordingOpener opener(2.0);
    opener.HangNext();
    std::optional<OpenOutcome> ending;
    int answers = 0;
    opener.OpenFile("/p.mcpack", [&](const OpenOutcome& o) {
        ending = o;
        ++answers;
    });
    EXPECT_FALSE(ending);
    // 1.0 + 0.99 gives 1.99 s, still short of the 2.0 s passed to the constructor; the later 0.01
    // reaches the limit and releases the answer.
    opener.Advance(1.0);
    opener.Advance(0.99);
    EXPECT_FALSE(ending) << "1.99 s is within the grace time";
    opener.Advance(0.01);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->kind, Kind::HandedOver);
    // More time after the answer must not deliver it a second time.
    opener.Advance(5);
    EXPECT_EQ(answers, 1);
}

}  // namespace
