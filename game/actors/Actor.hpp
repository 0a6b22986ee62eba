// Actors represent their scene object in the entity world: each owns one entity, puts its own
// components on it, and reports what the physics engine says about contacts as components there.
#pragma once

#include "engine/ecs/Ecs.hpp"
#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class Actor : public engine::Component {
public:
    engine::ecs::Entity Entity;                // empty until bound
    engine::ecs::World* World = nullptr;       // the world the actor was bound in

    // Binds the actor: a new entity with ActorRef, then the subclass's own components.
    void Init(engine::ecs::World& world);
    virtual void ExpandEntity(engine::ecs::Entity entity) = 0;

    // The entity is alive: its world exists and is not destroyed, the generation matches, and it is
    // not being destroyed. An unbound actor fails.
    bool IsAlive() const { return Entity.isAlive(); }

    // After `delay` seconds of game time, destroys the entity and then the scene object. When a
    // system destroyed the entity first, only the scene object goes.
    void SelfDestroy(float delay);
};

// Holds the contact bridge: one pending TriggerEvent and one pending CollisionEvent at a time.
class TriggerActor : public Actor {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionStay(const engine::Collision& collision) override;
    void onCollisionExit(const engine::Collision& collision) override;
};

}  // namespace Quorvik
