/*
 * Gives benchmarks scratch space, memory readings, a child process to time and file data to work
 * on. A peak is measured in order: ResetPeakResident before the work, StatusKiB("VmHWM") after it.
 */
#include "bench_support.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

extern char** environ;

namespace bench {

TempDir::TempDir(const std::string& prefix) {
    // mkdtemp overwrites the six X's in place, so this must be a writable string; afterwards it
    // holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder from " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::size_t StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    // The colon keeps a name from matching a longer one that starts the same.
    const std::string wanted = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        // stoull skips the leading blanks and stops at the unit: "VmRSS:   1234 kB" gives 1234.
        if (line.rfind(wanted, 0) == 0) return std::stoull(line.substr(wanted.size()));
    }
    return 0;
}

bool ResetPeakResident() {
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    // Without the flush the text could still sit in the buffer, and a refusal by the kernel would
    // not show in the stream's state.
    refs.flush();
    return static_cast<bool>(refs);
}

int RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow from `argv`, which outlives the call.
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status, so it counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteIncompressibleFile(const std::filesystem::path& path, std::size_t size, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> block(1 << 16);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::size_t left = size;
    while (left > 0) {
        for (auto& word : block) word = random();
        // Blocks are 512 KiB and the last is cut short: 600 KiB is written as 512 and then 88.
        const std::size_t n = std::min(left, block.size() * sizeof(std::uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        left -= n;
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace bench
