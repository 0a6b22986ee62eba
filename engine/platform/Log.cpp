#include "engine/platform/Log.hpp"

#include "engine/platform/TextSafety.hpp"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct LogState {
    std::vector<std::pair<int, LogSink>> sinks;
    int nextId = 1;
    bool toStderr = true;
    bool debugToStderr = false;
};
LogState& state() {
    static LogState s;
    return s;
}

// A line may come from another thread (the game's stores open on one while its window opens): lines go
// out whole, one at a time. Recursive, so that a sink may log.
std::recursive_mutex& lineLock() {
    static std::recursive_mutex lock;
    return lock;
}

void write(std::string_view given, bool toStderr) {
    // Lines quote what the game was given (paths, file names, stored text): whatever its bytes, the line
    // goes out as UTF-8, so the trace that keeps it stays readable JSON.
    std::string repaired;
    if (!isValidUtf8(given)) repaired = validUtf8(given);
    const std::string_view line = repaired.empty() ? given : std::string_view(repaired);
    const std::lock_guard<std::recursive_mutex> one(lineLock());
    LogState& s = state();
    if (toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    for (auto& [id, sink] : s.sinks) sink(line);
}
}  // namespace

void log(std::string_view line) { write(line, state().toStderr); }
void debug(std::string_view line) { write(line, state().toStderr && state().debugToStderr); }

int addLogSink(LogSink sink) {
    LogState& s = state();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    return s.nextId++;
}

void removeLogSink(int id) {
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void setLogToStderr(bool enabled) { state().toStderr = enabled; }
void setDebugToStderr(bool enabled) { state().debugToStderr = enabled; }

}  // namespace engine
