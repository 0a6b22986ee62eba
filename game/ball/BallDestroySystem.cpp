/*
 * Takes balls marked with DestroyEvent out of play: the scene object is frozen and hidden, two
 * event entities are raised, and the marked entity goes last. A mark whose ball object is already
 * gone still raises the fail, with the effect at the origin.
 */
#include "game/ball/BallDestroySystem.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void BallDestroySystem::run() {
    for (engine::ecs::Entity entity : _filter.iterate()) {
        Quorvik::Ball* ball = entity.get<BallComponent>().Ball.get();
        engine::Vector3 position{0.f};
        if (ball) {
            engine::SceneObject& object = ball->object();
            // Stopped and weightless first, so that the body turns kinematic at rest.
            if (engine::Rigidbody* body = object.getComponent<engine::Rigidbody>()) {
                body->setVelocity(engine::Vector3{0.f});
                body->setUseGravity(false);
                body->setCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
                body->setIsKinematic(true);
            }
            if (engine::MeshRenderer* mesh = object.getComponent<engine::MeshRenderer>()) mesh->setColor(engine::Color::white());
            if (engine::Animator* animator = object.getComponent<engine::Animator>()) animator->setTrigger("Out");
            position = object.transform().position();
        }

        // The events sit on entities of their own, so they outlast the ball's, destroyed below.
        World->newEntity().get<DestroyFXEvent>().Position = position;
        World->newEntity().get<FailEvent>();
        // The soak counts these lines and reports a position that is not finite.
        engine::trace("remove", {{"position", {position.x, position.y, position.z}}});

        // The object stays in the scene, inactive, until the level unloads; the entity goes now.
        if (ball) ball->object().setActive(false);
        // Its components go with it, so the fall check cannot mark this ball again for a second
        // fail.
        entity.destroy();
    }
}

}  // namespace Quorvik
