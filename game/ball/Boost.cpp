#include "game/ball/Boost.hpp"

#include "engine/physics/Physics.hpp"
#include "game/effects/GameSounds.hpp"

#include <glm/geometric.hpp>

namespace Quorvik {

void Boost::describe(engine::Describe<Boost>& d) {
    d.field("DirectionForce", &Boost::DirectionForce)
        .field("TargetDirection", &Boost::TargetDirection)
        .field("Target", &Boost::Target)
        .field("ValueForce", &Boost::ValueForce)
        .field("ValueLerp", &Boost::ValueLerp);
}

void Boost::onTriggerEnter(engine::Collider& other) {
    const engine::Rigidbody* body = other.attachedRigidbody();
    // A thrown ball, not the one held in the hand.
    if (body && !body->isKinematic() && other.object().compareTag("Ball")) GameSounds::Play(GameSounds::Cue::Boost);
}

void Boost::onTriggerStay(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body) return;

    // A boost standing on its own target point has no direction to push toward.
    engine::Vector3 toTarget{0.f};
    if (TargetDirection) {
        const engine::Vector3 offset = TargetDirection->position() - transform().position();
        if (glm::dot(offset, offset) > 0.f) toTarget = glm::normalize(offset);
    }
    const engine::Vector3 push = Target ? toTarget : DirectionForce;
    body->addForce(push * ValueForce);

    // The force acts in the coming step; the blend works on the velocity as it is now, and always aims
    // along DirectionForce, in target mode too.
    const engine::Vector3 w = body->velocity();
    body->setVelocity(w + (DirectionForce * ValueForce - w) * engine::clamp01(ValueLerp));
}

}  // namespace Quorvik
