#include "engine/platform/Trace.hpp"

#include "engine/platform/TextSafety.hpp"

#include <cmath>

namespace engine {
namespace {
struct TraceState {
    TraceSink sink;
    std::function<long()> frame = [] { return 0L; };
    std::function<double()> gameTime = [] { return 0.0; };
};
TraceState& state() {
    static TraceState s;
    return s;
}
}  // namespace

void setTraceSink(TraceSink sink) { state().sink = std::move(sink); }
bool tracing() { return static_cast<bool>(state().sink); }

void setTraceClock(std::function<long()> frame, std::function<double()> gameTime) {
    state().frame = std::move(frame);
    state().gameTime = std::move(gameTime);
}

void trace(std::string_view type, nlohmann::json fields) {
    TraceState& s = state();
    if (!s.sink) return;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = s.frame();
    // Rounded to the microsecond so that traces compare byte for byte across runs.
    line["time"] = std::round(s.gameTime() * 1e6) / 1e6;
    line["type"] = type;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // A stored setting, a path or a scene name may hold any bytes: the line carries them as valid UTF-8.
    makeValidUtf8(line);
    s.sink(line);
}

}  // namespace engine
