// Log: the app's debug log, with info, warning and error levels, safe to write from any thread.
// Lines go to the terminal's sink (stderr, errors only, by default), to a file sink that takes every
// line (the run's log file, see log_file.h) and to a capture that tests and scenarios read.
// It never throws and never blocks on a slow sink for longer than the sink's own write.
// The capture keeps every line it is given, so a run that nobody reads it in (the window, a
// scenario that never looks at the log) switches it off: an hour of use would otherwise keep an
// hour of lines.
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

    // Every line written since the last Clear(), oldest first (none while the capture is off).
    static std::vector<LogLine> Lines();
    static void Clear();
    // Whether lines are kept for Lines() (on by default); switching it off drops what it holds.
    // The sinks take every line either way.
    static void SetCapture(bool keep);
    static bool Capturing();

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

// Sets the log's capture for a scope and puts the former setting back when it ends.
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(bool keep) : before_(Log::Capturing()) { Log::SetCapture(keep); }
    ~ScopedLogCapture() { Log::SetCapture(before_); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

private:
    bool before_;
};

}  // namespace engine
