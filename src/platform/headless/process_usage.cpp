#include "platform/headless/process_usage.h"

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace headless {

namespace {

// The number after `key` on its line of a /proc file of "Key:   N kB" lines.
long long FieldKib(const char* file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::istringstream fields(line.substr(key.size()));
        long long value = -1;
        if (fields >> value) return value;
        return -1;
    }
    return -1;
}

long long Entries(const char* folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return -1;
    long long count = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) return -1;
        ++count;
    }
    return count;
}

}  // namespace

ProcessUsage ProcessUsage::Now() {
    ProcessUsage usage;
    usage.residentKib = FieldKib("/proc/self/status", "VmRSS:");
    usage.anonymousKib = FieldKib("/proc/self/smaps_rollup", "Anonymous:");
    // Every arena's chunks in use, and the blocks the allocator mapped on their own. An allocator
    // that replaces glibc's (a sanitizer's) leaves the statistics at zero: they cannot be read.
    const struct mallinfo2 info = ::mallinfo2();
    if (info.arena != 0 || info.hblkhd != 0)
        usage.heapInUseKib = static_cast<long long>((info.uordblks + info.hblkhd) / 1024);
    // Reading the folder holds a descriptor of its own while it counts.
    if (const long long files = Entries("/proc/self/fd"); files > 0) usage.openFiles = files - 1;
    usage.threads = Entries("/proc/self/task");
    return usage;
}

void WriteUsageLine(std::ostream& out, const std::string& label, const ProcessUsage& usage) {
    out << "memory " << label << " resident_kib=" << usage.residentKib
        << " anonymous_kib=" << usage.anonymousKib << " heap_kib=" << usage.heapInUseKib
        << " fds=" << usage.openFiles << " threads=" << usage.threads << "\n";
}

}  // namespace headless
