#include "game/props/CameraFollow.hpp"

#include <algorithm>

namespace Quorvik {

engine::Vector3 CameraFollow::Step(engine::Vector3 current, float deltaSeconds) const {
    if (!Player) return current;
    const engine::Vector3 goal = Player->position() + engine::Vector3{XOffset, YOffset, ZOffset};
    const float factor = std::clamp(Smooth * deltaSeconds, 0.f, 1.f);
    // A full step lands on the goal exactly (no rounding left over).
    if (factor >= 1.f) return goal;
    return current + (goal - current) * factor;
}

void CameraFollow::update() {
    if (!Player) return;
    const engine::Vector3 next = Step(transform().position(), engine::time().deltaTime());
    if (next != transform().position()) transform().setPosition(next);
}

}  // namespace Quorvik
