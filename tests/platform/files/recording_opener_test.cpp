#include "platform/files/recording_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RecordingOpener, RecordsAddressesAndFilesApartInOrder) {
    platform::RecordingOpener opener;
    opener.OpenAddress("https://example.org/dev");
    opener.OpenFile("/data/addons/a.mcpack");
    opener.OpenAddress("-not-refused-here");
    opener.OpenFile("/data/addons/b.mcpack");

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
                opener.OpenFile(std::to_string(t) + "/" + std::to_string(i));
                if (i % 50 == 0) {
                    EXPECT_LE(opener.Files().size(), 800u);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(opener.Files().size(), 800u);
}

}  // namespace
