// Log: the app's debug log, with info, warning and error levels, safe to write from any thread.
// Lines go to the terminal's sink (stderr, errors only, by default), to a file sink that takes every
// line (the run's log file, see log_file.h) and to a capture that tests and scenarios read.
// It never throws and never blocks on a slow sink for longer than the sink's own write.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Every line written since the last Clear(), oldest first.
    static std::vector<LogLine> Lines();
    static void Clear();

    // Replaces the stderr sink (nullptr silences it); the capture is always kept.
    static void SetSink(Sink sink);
    // Lines below this level are not echoed to the sink (they are still captured and filed).
    static void SetSinkLevel(LogLevel level);
    // The terminal's level for a run: every line when verbose, errors only otherwise.
    static LogLevel TerminalLevel(bool verbose) { return verbose ? LogLevel::Info : LogLevel::Error; }
    // A second sink that takes every line, whatever the terminal's level (nullptr detaches it).
    static void SetFileSink(Sink sink);

private:
    static std::mutex& Mutex();
};

}  // namespace engine
