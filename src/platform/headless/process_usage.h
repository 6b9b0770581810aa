// ProcessUsage: what this process holds right now, as the kernel and the C allocator count it: its
// resident memory, the anonymous part of it (heaps, stacks, the VM's heap), the C heap's bytes in use,
// its open file descriptors and its threads. For measuring a long run from inside it (the scenario
// command `memory`); it only reads /proc/self and the allocator's statistics, and never throws.
#pragma once

#include <iosfwd>
#include <string>

namespace headless {

struct ProcessUsage {
    long long residentKib = -1;   // VmRSS of /proc/self/status; -1 where it cannot be read
    long long anonymousKib = -1;  // Anonymous of /proc/self/smaps_rollup
    long long heapInUseKib = -1;  // bytes glibc's allocator has handed out and not had back (mallinfo2)
    long long openFiles = -1;     // entries of /proc/self/fd, less the one that reads the folder
    long long threads = -1;       // entries of /proc/self/task

    static ProcessUsage Now();
};

// One line: "memory LABEL resident_kib=N anonymous_kib=N heap_kib=N fds=N threads=N".
void WriteUsageLine(std::ostream& out, const std::string& label, const ProcessUsage& usage);

}  // namespace headless
