/*
 * Finds the program's files by looking for an assets folder beside it and otherwise naming the
 * install's folders; ProgramDir yields the folder that Find expects.
 */
#include "platform/files/program_files.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

constexpr const char* kWindowModule = "addon-installer-window.so";

ProgramFiles ProgramFiles::Find(const std::string& programDir) {
    const fs::path dir(programDir);
    std::error_code error;
    // With the error argument, a folder that cannot be examined counts as absent instead of
    // throwing.
    if (fs::is_directory(dir / "assets", error))
        return {(dir / "assets").string(), (dir / "mcplugin.jar").string(), (dir / kWindowModule).string()};
    // Resolved as text, without touching the disk: "/usr/bin" gives "/usr/share/addon-installer".
    const fs::path share = (dir / ".." / "share" / "addon-installer").lexically_normal();
    const fs::path lib = (dir / ".." / "lib" / "addon-installer").lexically_normal();
    return {share.string(), (share / "mcplugin.jar").string(), (lib / kWindowModule).string()};
}

std::string ProgramFiles::ProgramDir() {
    std::error_code error;
    const auto exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

}  // namespace platform
