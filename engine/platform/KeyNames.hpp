// The names keys go by ("T", "F1", "Space", "Escape"): those the window reports for a key press, so
// that a script naming a key can be checked before it runs.
#pragma once

#include <string>

namespace engine {

// Whether a key press can bear this name: one character, or a key name SDL knows (any case).
bool isKeyName(const std::string& name);

}  // namespace engine
