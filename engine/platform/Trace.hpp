// The trace: what happened, as JSON Lines. Each line carries the frame, the game time and a type.
// Nothing is written unless a sink is set (the command line's --trace).
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>

namespace engine {

using TraceSink = std::function<void(const nlohmann::json& line)>;

void setTraceSink(TraceSink sink);
bool tracing();

// Writes {"frame": ..., "time": ..., "type": type, ...fields}. The clock comes from setTraceClock.
void trace(std::string_view type, nlohmann::json fields = nlohmann::json::object());

// Where trace lines take their frame number and game time from (the scene layer's clock).
void setTraceClock(std::function<long()> frame, std::function<double()> gameTime);

}  // namespace engine
