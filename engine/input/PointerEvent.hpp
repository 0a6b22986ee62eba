// One pointer event of the frame (mouse or primary touch), in screen pixels: origin bottom-left, y up.
#pragma once

#include "engine/math/Math.hpp"

namespace engine {

struct PointerEvent {
    enum class Type { Down, Move, Up };

    Type type = Type::Move;
    Vector2 position{0.f};
};

}  // namespace engine
