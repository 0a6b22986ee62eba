#include "game/input/DirectionSystem.hpp"

#include "engine/input/Input.hpp"
#include "game/core/RuntimeData.hpp"

#include <cmath>

namespace Quorvik {

Aim AimFromDrag(engine::Vector2 start, engine::Vector2 current, engine::Vector2 screenSize, float power) {
    Aim aim;
    aim.Start = start;
    const float dx = current.x - start.x;
    float dy = current.y - start.y;
    // The pull is never upward: above its start the finger takes the start with it, so coming back
    // down pulls from the highest point reached.
    if (dy > 0.f) {
        aim.Start.y = current.y;
        dy = 0.f;
    }
    const float nx = dx / screenSize.x;
    const float ny = dy / screenSize.y;
    const float m = std::sqrt(nx * nx + ny * ny);
    aim.DirectionMultiply = {-power * nx, power * (m * 0.5f), -power * ny};
    aim.Direction = {-nx, 0.f, -ny};
    return aim;
}

void DirectionSystem::run() {
    for (engine::ecs::Entity entity : _filter.iterate()) {
        (void)entity;  // the event only says the finger moved; the drag is in RuntimeData
        const Aim aim = AimFromDrag(Runtime->StartMousePosition, Runtime->CurrentMousePosition,
                                    engine::input().screenSize(), Runtime->Power);
        Runtime->StartMousePosition = aim.Start;
        Runtime->DirectionMultiply = aim.DirectionMultiply;
        Runtime->Direction = aim.Direction;
    }
}

}  // namespace Quorvik
