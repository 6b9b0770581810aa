// What several benchmarks share: a temporary folder that removes itself, the process's resident and
// peak memory from /proc, and running an outside program to compare against. Benchmarks only: it
// prints nothing and never decides a result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when the field is missing.
std::size_t StatusKiB(const char* field);
// Makes VmHWM start again from the current resident size; false where the kernel refuses it.
bool ResetPeakResident();

// Runs `argv` (argv[0] is looked up on PATH) without a shell and waits; its exit status, or -1.
int RunProgram(const std::vector<std::string>& argv);

// `size` bytes that do not compress, like a pack's zip content.
void WriteIncompressibleFile(const std::filesystem::path& path, std::size_t size, std::uint64_t seed);

constexpr double kMiB = 1024.0 * 1024.0;

}  // namespace bench
