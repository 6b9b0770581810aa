#include "platform/headless/process_usage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

namespace headless {
namespace {

// The sanitizers replace glibc's allocator, which alone keeps the statistics of the heap in use.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcHeap = false;
#else
constexpr bool kGlibcHeap = true;
#endif

TEST(ProcessUsage, CountsTheFilesThreadsAndHeapBlocksItHolds) {
    // The thread sanitizer starts a thread of its own with the process's second: one thread first,
    // so that the counts below see only the test's.
    std::thread([] {}).join();
    const ProcessUsage before = ProcessUsage::Now();
    ASSERT_GT(before.residentKib, 0);
    ASSERT_GT(before.anonymousKib, 0);
    ASSERT_GE(before.openFiles, 0);
    ASSERT_GE(before.threads, 1);

    const int file = ::open("/proc/self/status", O_RDONLY);
    ASSERT_GE(file, 0);
    // A block far above the allocator's mapping threshold is counted whole, and touched it is resident.
    constexpr std::size_t kBlock = 64u << 20;
    auto* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::thread thread([&] {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return done; });
    });

    const ProcessUsage during = ProcessUsage::Now();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    cv.notify_one();
    thread.join();
    ::close(file);
    const long long blockKib = static_cast<long long>(kBlock / 1024);
    EXPECT_EQ(during.openFiles, before.openFiles + 1);
    EXPECT_EQ(during.threads, before.threads + 1);
    if (kGlibcHeap)
        EXPECT_GE(during.heapInUseKib - before.heapInUseKib, blockKib);
    else
        EXPECT_EQ(during.heapInUseKib, -1) << "a sanitizer's allocator keeps no such statistics";
    EXPECT_GE(during.residentKib - before.residentKib, blockKib * 9 / 10);
    EXPECT_GE(during.anonymousKib - before.anonymousKib, blockKib * 9 / 10);
    std::free(block);

    const ProcessUsage after = ProcessUsage::Now();
    EXPECT_EQ(after.openFiles, before.openFiles);
    EXPECT_EQ(after.threads, before.threads);
}

TEST(ProcessUsage, WritesOneLineOfNamedFields) {
    std::ostringstream out;
    WriteUsageLine(out, "cycle 3", ProcessUsage{1, 2, 3, 4, 5});
    EXPECT_EQ(out.str(), "memory cycle 3 resident_kib=1 anonymous_kib=2 heap_kib=3 fds=4 threads=5\n");
}

}  // namespace
}  // namespace headless
