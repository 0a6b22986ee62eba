// Timed input: pointer events, calls of the level's UI, keys, by frame. The command line plays such
// scripts, the level bot writes them, and the levels' stored plans are scripts too (the hint reads them).
#pragma once

#include "engine/math/Math.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Quorvik {

// The last frame a script may name: 4 hours and 38 minutes of play at 60 frames a second. A headless
// run without --frames plays until 600 frames after the script's last event, so this bounds it too.
inline constexpr long kMaxScriptFrame = 1'000'000;

struct ScriptEvent {
    enum class Kind { Pointer, Call, Key };
    long frame = 0;
    Kind kind = Kind::Pointer;
    std::string action;  // pointer: "down", "move", "up"; call: the UI operation; key: the key name
    engine::Vector2 position{0.f};
    std::optional<double> value;  // a call's argument
};

struct Script {
    std::vector<ScriptEvent> events;  // sorted by frame, stable
    // The events of one frame, in file order.
    std::vector<const ScriptEvent*> at(long frame) const;
    long lastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Reads a script's text; on error returns nothing and `error` names the file, the event and what was
// expected.
std::optional<Script> parseScript(const std::string& text, const std::string& fileName, std::string& error);

// The script as a file holds it, one event to a line; parseScript reads it back to the same events.
std::string formatScript(const Script& script);

// The UI operations a script may call, with whether they take a value.
bool isScriptCall(const std::string& name, bool& takesValue);

}  // namespace Quorvik
