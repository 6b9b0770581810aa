// Log: the app's debug log, with info, warning and error levels, safe to write from any thread.
// Lines go to every attached sink (stderr by default) and to a capture that tests and scenarios read.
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
    // Lines below this level are not echoed to the sink (they are still captured).
    static void SetSinkLevel(LogLevel level);

private:
    static std::mutex& Mutex();
};

}  // namespace engine
