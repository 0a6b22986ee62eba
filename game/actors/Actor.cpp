#include "game/actors/Actor.hpp"

#include "engine/physics/Physics.hpp"
#include "game/core/Components.hpp"

namespace Quorvik {

void Actor::Init(engine::ecs::World& world) {
    World = &world;
    Entity = world.newEntity();
    Entity.get<ActorRef>();  // its Value stays empty
    ExpandEntity(Entity);
}

void Actor::SelfDestroy(float delay) {
    startRoutine(engine::Wait::forSeconds(delay), [this] {
        // The entity may already be gone (a system destroyed it); the object goes either way.
        if (Entity.isAlive()) Entity.destroy();
        engine::scenes().destroy(object());
    });
}

namespace {
void raiseTrigger(const Actor& actor, engine::Collider& other, TriggerEventType type) {
    if (!actor.IsAlive() || actor.Entity.has<TriggerEvent>()) return;
    TriggerEvent& e = actor.Entity.get<TriggerEvent>();
    e.Collider = &other;
    e.EventType = type;
}

void raiseCollision(const Actor& actor, const engine::Collision& collision, TriggerEventType type) {
    if (!actor.IsAlive() || actor.Entity.has<CollisionEvent>()) return;
    CollisionEvent& e = actor.Entity.get<CollisionEvent>();
    // An exit carries no point; a report without contact points (possible for a touching pair that
    // separated within the step) is recorded with a zero point and normal as well.
    if (type != TriggerEventType::Exit && !collision.contacts.empty()) {
        e.Point = collision.contacts.front().point;
        e.Normal = collision.contacts.front().normal;
    } else {
        e.Point = engine::Vector3{0.f};
        e.Normal = engine::Vector3{0.f};
    }
    e.Collider = collision.collider;
    e.EventType = type;
}
}  // namespace

void TriggerActor::onTriggerEnter(engine::Collider& other) { raiseTrigger(*this, other, TriggerEventType::Enter); }
void TriggerActor::onTriggerStay(engine::Collider& other) { raiseTrigger(*this, other, TriggerEventType::Stay); }
void TriggerActor::onTriggerExit(engine::Collider& other) { raiseTrigger(*this, other, TriggerEventType::Exit); }
void TriggerActor::onCollisionEnter(const engine::Collision& c) { raiseCollision(*this, c, TriggerEventType::Enter); }
void TriggerActor::onCollisionStay(const engine::Collision& c) { raiseCollision(*this, c, TriggerEventType::Stay); }
void TriggerActor::onCollisionExit(const engine::Collision& c) { raiseCollision(*this, c, TriggerEventType::Exit); }

}  // namespace Quorvik
