// What the two timed mini-games share besides their rules: their labels, the objects they find by name,
// the clock's text, and their trace line.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <string>
#include <string_view>

namespace Quorvik {

// Sets the text of a label object: a UI text on it, else a 3D text label; nothing on a null object.
void SetLabel(engine::SceneObject* label, std::string text);
// The label's text ("" when it has none).
std::string LabelText(const engine::SceneObject* label);

// The time left with one decimal place ("60.0", "0.4"); the decimal separator is always '.'.
std::string FormatTimeLeft(float seconds);

// The object of that name in the controller's scene, hidden ones included; a missing one is logged
// naming the controller, the scene and the object, and read as null from then on.
engine::SceneObject* FindNamed(const engine::Component& controller, std::string_view controllerName, std::string_view name);

// The trace's word for a match state.
enum class MatchState { StartMenu, Playing, GameOver };
const char* MatchStateName(MatchState state);
// {"type":"match","game":game,"state":...,"score":score}
void TraceMatch(std::string_view game, MatchState state, int score);

}  // namespace Quorvik
