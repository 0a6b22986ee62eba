// Reading JSON text the game did not write itself (scenes, prefabs, data assets, input scripts).
// Every failure is one LoadError naming the file and the JSON path where reading stopped, and no
// tree deeper than kMaxJsonDepth is ever built, so nothing later recurses without bound.
#pragma once

#include "engine/scene/Reflection.hpp"

#include <string>

namespace engine {

// Arrays and objects nested in one another; the game's own files stay below 20.
constexpr int kMaxJsonDepth = 128;

// Throws LoadError "file: path: what" on bad syntax, a number out of range (1e400) or too deep nesting.
Json parseJsonText(const std::string& text, const std::string& file);

}  // namespace engine
