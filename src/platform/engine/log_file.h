// LogFile: the debug log's file on disk, one per run, in a folder that keeps only the last few runs.
// Opening rotates the folder (addon-installer.log becomes addon-installer.1.log, and so on; the
// oldest goes), and a file stops growing at its size cap with one last line that says so.
// After opening it never throws: a write that fails is dropped, the app's run is never stopped by it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/log.h"

namespace engine {

struct LogFileSettings {
    // Files kept in the folder, this run's included.
    int keepRuns = 5;
    // A file's cap; what comes later in the same run is not written.
    std::uintmax_t maxBytes = 1024 * 1024;
};

class LogFile {
public:
    static constexpr const char* kFileName = "addon-installer.log";

    // Makes the folder, rotates it and starts this run's file with `header` as its first line.
    // Throws std::runtime_error naming the folder or file that cannot be used.
    LogFile(const std::string& folder, std::string_view header, LogFileSettings settings = {});
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // One line as the terminal shows it ("[level] text"), flushed at once so that a crash keeps it.
    void Write(const LogLine& line);
    const std::string& Path() const { return path_; }

    // $XDG_STATE_HOME/addon-installer, or ~/.local/state/addon-installer; empty without either.
    static std::string DefaultFolder();

private:
    void WriteRaw(std::string_view text);

    std::string path_;
    std::FILE* file_ = nullptr;
    LogFileSettings settings_;
    std::uintmax_t written_ = 0;
    bool full_ = false;
};

// This run's log file attached to the log for as long as it lives: every line goes to the file,
// whatever reaches the terminal. A folder that cannot be used costs one error line and no file.
class ScopedLogFile {
public:
    explicit ScopedLogFile(const std::string& folder, LogFileSettings settings = {});
    ~ScopedLogFile();
    ScopedLogFile(const ScopedLogFile&) = delete;
    ScopedLogFile& operator=(const ScopedLogFile&) = delete;

    // Empty when no file could be opened.
    std::string Path() const { return file_ ? file_->Path() : std::string(); }

private:
    std::shared_ptr<LogFile> file_;
};

}  // namespace engine
