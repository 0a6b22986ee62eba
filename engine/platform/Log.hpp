// The log: plain lines, written to stderr and handed to every registered sink (the trace). Two kinds:
// log() for what a player or a level designer must see (a store set aside, a bad field), debug() for
// the game's own tracing lines ("WinEvent Loop"), which reach stderr only in a verbose run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line. Lines are also kept by the sinks, in order.
void log(std::string_view line);

// Writes one tracing line: the sinks always get it, stderr only after setDebugToStderr(true).
void debug(std::string_view line);

// Sinks receive every line after it reached stderr. Returns an id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);

// Stops lines from reaching stderr (tests and the level bot keep their output quiet); sinks still get them.
void setLogToStderr(bool enabled);
// Lets debug() lines reach stderr too (the command line's --verbose); off by default.
void setDebugToStderr(bool enabled);

}  // namespace engine
