// One input event from the window: the pointer (mouse or primary touch), a key press, or quit.
#pragma once

#include <string>

namespace engine {

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, Key, Quit };

    Type type = Type::Quit;
    // Pointer position in drawable pixels, origin at the bottom-left, y up.
    float x = 0.f;
    float y = 0.f;
    // Key presses: SDL's key name ("Escape", "F1", "T", "Space").
    std::string key;
};

}  // namespace engine
