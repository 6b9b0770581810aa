/*
 * Keeps the captured lines and both sinks in one shared state, guarded by a single mutex. Write
 * captures a line first, then passes it to the terminal sink if its level is high enough, and to
 * the file sink.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    Log::Sink sink = [](const LogLine& line) {
        std::fprintf(stderr, "[%s] %s\n", std::string(LevelName(line.level)).c_str(), line.text.c_str());
    };
    LogLevel sinkLevel = LogLevel::Error;
    Log::Sink fileSink;
};

// Built on first use, so logging works even from another file's static initialisers.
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

// Sinks run while the mutex is held, so a sink must not call Log itself: the mutex is not
// recursive. The level test relies on LogLevel being declared from least to most severe.
void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(Mutex());
    auto& state = State();
    state.lines.push_back({level, std::string(text)});
    if (state.sink && level >= state.sinkLevel) state.sink(state.lines.back());
    if (state.fileSink) state.fileSink(state.lines.back());
}

// Returns a copy, which the caller can read without the lock while other threads go on writing.
std::vector<LogLine> Log::Lines() {
    std::lock_guard lock(Mutex());
    return State().lines;
}

void Log::Clear() {
    std::lock_guard lock(Mutex());
    State().lines.clear();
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
