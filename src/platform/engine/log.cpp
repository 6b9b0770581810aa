/*
 * Keeps one process-wide state of sinks, level and captured lines, read and changed under a single
 * mutex. Write builds a line once and offers it to the terminal sink, the file sink and the
 * capture in turn. The lock is held while the sinks run and is not recursive, so a sink must not
 * call back into the log.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    bool capture = true;
    Log::Sink sink = [](const LogLine& line) {
        std::fprintf(stderr, "[%s] %s\n", std::string(LevelName(line.level)).c_str(), line.text.c_str());
    };
    LogLevel sinkLevel = LogLevel::Error;
    Log::Sink fileSink;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

std::mutex& Log::Mutex() {
    static std::mutex mutex;
    return mutex;
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(Mutex());
    auto& state = State();
    LogLine line{level, std::string(text)};
    // Relies on the order of the enum: at the default Error level a Warning fails the test (1 >=
    // 2) and goes on to the file sink.
    if (state.sink && level >= state.sinkLevel) state.sink(line);
    if (state.fileSink) state.fileSink(line);
    if (state.capture) state.lines.push_back(std::move(line));
}

std::vector<LogLine> Log::Lines() {
    std::lock_guard lock(Mutex());
    return State().lines;
}

void Log::Clear() {
    std::lock_guard lock(Mutex());
    State().lines.clear();
}

void Log::SetCapture(bool keep) {
    std::lock_guard lock(Mutex());
    auto& state = State();
    state.capture = keep;
    // Swapping with a temporary releases the memory as well; clear() would keep the capacity.
    if (!keep) std::vector<LogLine>().swap(state.lines);
}

bool Log::Capturing() {
    std::lock_guard lock(Mutex());
    return State().capture;
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(Mutex());
    State().sink = std::move(sink);
}

void Log::SetFileSink(Sink sink) {
    std::lock_guard lock(Mutex());
    State().fileSink = std::move(sink);
}

void Log::SetSinkLevel(LogLevel level) {
    std::lock_guard lock(Mutex());
    State().sinkLevel = level;
}

}  // namespace engine
