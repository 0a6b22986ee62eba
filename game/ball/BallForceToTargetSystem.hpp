// Guidance along target chains: a ball that bounced off a target with a next one is thrown on toward it.
#pragma once

#include "engine/math/Math.hpp"
#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

#include <optional>

namespace Quorvik {

// The throw of a ball from `from` toward `to`. The speed is that of a projectile launched at elevation
// `angleDegrees` that passes through the target; the ball is turned to (pitch angle, yaw toward the
// target) and launched along its up axis, which leaves it tilted from the vertical by the angle. On level
// ground both elevations carry the same distance, so a level throw lands on the target.
struct TargetThrow {
    float Speed = 0.f;
    float Yaw = 0.f;  // degrees, 0 along +z, 90 along +x
    engine::Quaternion Rotation = engine::identityRotation();
    engine::Vector3 Velocity{0.f};
};

// Empty when no finite speed reaches the target (it lies on the line of the angle through the ball).
std::optional<TargetThrow> ThrowToward(engine::Vector3 from, engine::Vector3 to, float angleDegrees, float gravityY);

class BallForceToTargetSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<BallComponent, TargetEvent>> _filter{this};
};

}  // namespace Quorvik
