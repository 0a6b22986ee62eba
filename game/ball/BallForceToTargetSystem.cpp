#include "game/ball/BallForceToTargetSystem.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/platform/Trace.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/TrickEffect.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/ui/UI.hpp"

#include <algorithm>
#include <cmath>

namespace Quorvik {

std::optional<TargetThrow> ThrowToward(engine::Vector3 from, engine::Vector3 to, float angleDegrees, float gravityY) {
    const engine::Vector3 horizontal{to.x - from.x, 0.f, to.z - from.z};
    const float d = std::sqrt(horizontal.x * horizontal.x + horizontal.z * horizontal.z);
    const float dy = to.y - from.y;
    const float g = gravityY;
    const float theta = angleDegrees * 3.1415927f / 180.f;

    // The absolute value keeps the speed real when the target lies above the line of the angle.
    const float cosTheta = std::cos(theta);
    const float speed = std::sqrt(std::abs(d * (d * g) / (cosTheta * cosTheta * 2.f * (dy - d * std::tan(theta)))));
    if (!std::isfinite(speed)) return std::nullopt;

    TargetThrow t;
    t.Speed = speed;
    // Straight above or below the target the yaw only turns the ball: keep 0.
    t.Yaw = d > 0.f ? engine::eulerAngles(engine::lookRotation(horizontal, engine::kUp)).y : 0.f;
    t.Rotation = engine::euler(angleDegrees, t.Yaw, 0.f);
    t.Velocity = speed * (t.Rotation * engine::kUp);
    return t;
}

void BallForceToTargetSystem::run() {
    const float gravityY = engine::physics().gravity().y;
    for (engine::ecs::Entity entity : _filter.iterate()) {
        BallComponent& ball = entity.get<BallComponent>();
        const TargetEvent target = entity.get<TargetEvent>();
        Quorvik::Ball* actor = ball.Ball.get();
        if (!actor) {
            entity.remove<TargetEvent>();
            continue;
        }
        const engine::Vector3 position = actor->transform().position();

        // A ball standing on its target keeps the event, and the pass ends here: the balls behind it
        // are handled in the next pass.
        if (engine::approxEqual(target.TargetPosition, position)) return;

        const std::optional<TargetThrow> throwOn = ThrowToward(position, target.TargetPosition, target.Angle, gravityY);
        // Without a finite speed the ball carries on as it flies: no throw, no counted hop.
        if (throwOn) {
            actor->transform().setRotation(throwOn->Rotation);
            if (engine::Rigidbody* body = actor->Rigidbody.get()) body->setVelocity(throwOn->Velocity);

            const int jumps = target.IgnoreInCount ? ball.Jumps : ++ball.Jumps;
            if (!target.IgnoreInCount && Runtime->ShowBallEffect && Static->TrickEffect) {
                engine::SceneObject& label =
                    engine::scenes().instantiate(Static->TrickEffect->object(), position, engine::identityRotation());
                if (TrickEffect* effect = label.getComponent<TrickEffect>()) effect->SetNumber(jumps);
            }
            const engine::Vector3 v = throwOn->Velocity;
            engine::trace("hop", {{"jumps", jumps}, {"velocity", {v.x, v.y, v.z}}});
            GameSounds::Play(GameSounds::Cue::Hop, 1.f, std::max(jumps, 1));
        }
        entity.remove<TargetEvent>();
    }
}

}  // namespace Quorvik
