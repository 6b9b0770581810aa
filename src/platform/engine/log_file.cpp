/*
 * Keeps the log of one run on disk and feeds log lines into it. The LogFile constructor makes the
 * folder, shifts the files of earlier runs up by one number and opens a new file under the fixed
 * name. From then on Write formats a line and WriteRaw counts its bytes against the cap.
 * ScopedLogFile joins this to the log: its constructor installs a sink once the file is open, and
 * its destructor takes the sink away.
 */
#include "platform/engine/log_file.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Index 0 is the current run and carries no number; index 2 gives addon-installer.2.log.
std::string RotatedName(int index) {
    if (index == 0) return LogFile::kFileName;
    return "addon-installer." + std::to_string(index) + ".log";
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

}  // namespace

LogFile::LogFile(const std::string& folder, std::string_view header, LogFileSettings settings)
    : settings_(settings) {
    if (folder.empty()) throw std::runtime_error("no folder was given for the log file");
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        throw std::runtime_error("cannot make the log folder '" + folder + "': " + error.message());
    // Oldest first, so that every rename lands on a name that is free (or on the one that goes).
    const int keep = settings_.keepRuns < 1 ? 1 : settings_.keepRuns;
    // With keepRuns 5 this removes index 4, then the loop moves 3 to 4, 2 to 3, 1 to 2 and 0 to 1.
    // With keepRuns 1 it removes the plain name itself and the loop does nothing.
    fs::remove(fs::path(folder) / RotatedName(keep - 1), error);
    for (int i = keep - 2; i >= 0; --i) {
        const fs::path from = fs::path(folder) / RotatedName(i);
        if (fs::exists(from, error)) fs::rename(from, fs::path(folder) / RotatedName(i + 1), error);
    }
    path_ = (fs::path(folder) / kFileName).string();
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_) throw std::runtime_error("cannot write the log file '" + path_ + "'");
    WriteRaw(std::string(header) + ", run started " + Now() + ", process " + std::to_string(getpid()) + "\n");
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

void LogFile::Write(const LogLine& line) {
    WriteRaw("[" + std::string(LevelName(line.level)) + "] " + line.text + "\n");
}

void LogFile::WriteRaw(std::string_view text) {
    if (!file_ || full_) return;
    // A text that would pass the cap is dropped whole, not cut: with 90 bytes written and a cap of
    // 100, 10 more fit and 11 do not. The note is not counted, so the file can end a little above
    // the cap.
    if (written_ + text.size() > settings_.maxBytes) {
        full_ = true;
        const std::string note = "[warning] the log file is full (" + std::to_string(settings_.maxBytes) +
                                 " bytes): the rest of this run is not written\n";
        std::fwrite(note.data(), 1, note.size(), file_);
        std::fflush(file_);
        return;
    }
    written_ += std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

std::string LogFile::DefaultFolder() {
    // A variable that is set but empty counts as not set.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/addon-installer";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state/addon-installer";
    return {};
}

ScopedLogFile::ScopedLogFile(const std::string& folder, LogFileSettings settings) {
    try {
        file_ = std::make_shared<LogFile>(folder, "addon-installer " ADDON_VERSION, settings);
    } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) + "; this run keeps no log file");
        return;
    }
    Log::SetFileSink([file = file_](const LogLine& line) { file->Write(line); });
}

ScopedLogFile::~ScopedLogFile() {
    if (file_) Log::SetFileSink(nullptr);
}

}  // namespace engine
