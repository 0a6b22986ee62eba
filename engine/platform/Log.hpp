// The debug log: plain lines, written to stderr and handed to every registered sink (the trace).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line. Lines are also kept by the sinks, in order.
void log(std::string_view line);

// Sinks receive every line after it reached stderr. Returns an id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);

// Stops lines from reaching stderr (tests and the level bot keep their output quiet); sinks still get them.
void setLogToStderr(bool enabled);

}  // namespace engine
