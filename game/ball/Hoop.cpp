#include "game/ball/Hoop.hpp"

#include "engine/ecs/Ecs.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/TrickEffect.hpp"
#include "game/core/Components.hpp"
#include "game/core/StaticData.hpp"

namespace Quorvik {

void Hoop::describe(engine::Describe<Hoop>& d) {
    d.field("ViewObjects", &Hoop::ViewObjects)
        .field("FX", &Hoop::FX)
        .field("TimeToRestart", &Hoop::TimeToRestart)
        .field("Disabled", &Hoop::Disabled);
}

void Hoop::onTriggerEnter(engine::Collider& other) {
    const float now = engine::time().time();
    if (!(_time < now)) return;
    if (FX) FX->play(true);

    // The hoop is not a system: it reaches the level's world and tuning data through the registry.
    engine::ecs::World* world = engine::services().get<engine::ecs::World>();
    if (world && world->isDestroyed()) world = nullptr;

    if (Ball* ball = other.object().getComponent<Ball>()) {
        const engine::Vector3 position = ball->transform().position();
        // Hidden, not removed: the entity stays until the balls are cleared after play.
        ball->object().setActive(false);
        int jumps = 0;
        if (ball->Entity.isAlive()) {
            BallComponent& counted = ball->Entity.get<BallComponent>();
            if (!counted.Ball) counted.Ball = ball;  // a ball that had none is now a complete ball entity
            jumps = counted.Jumps;
        }
        if (jumps < 1) {
            const StaticData* data = engine::services().get<StaticData>();
            if (data && data->NoJumpsEffect)
                engine::scenes().instantiate(data->NoJumpsEffect->object(), position, engine::identityRotation());
        } else if (world) {
            world->newEntity().get<HoopEvent>();
        }
    }

    _time = now + TimeToRestart;

    if (Disabled) {
        if (engine::BoxCollider* volume = object().getComponent<engine::BoxCollider>()) volume->setEnabled(false);
        if (world) world->newEntity().get<HoopCountEvent>();
        for (const auto& view : ViewObjects)
            if (view) view->setActive(false);
    }
}

}  // namespace Quorvik
