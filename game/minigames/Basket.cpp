/*
 * Scores in two steps: entering the trigger notes a ball that is falling from above, and leaving
 * it below the centre turns that note into points. The points go to Basketball's class-wide score,
 * which the match controller shows. Both lists are keyed by the body's object and belong to this
 * hoop alone.
 */
#include "game/minigames/Basket.hpp"

#include "engine/physics/Physics.hpp"
#include "game/minigames/Basketball.hpp"

#include <algorithm>

namespace Quorvik {
namespace {
bool holds(const std::vector<engine::Ref<engine::SceneObject>>& list, const engine::SceneObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const engine::Ref<engine::SceneObject>& r) { return r.get() == o; });
}
}  // namespace

void Basket::describe(engine::Describe<Basket>& d) { d.field("Points", &Basket::Points); }

void Basket::onTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    // Colliders without a body and bodies held kinematic are not balls in flight.
    if (!body || body->isKinematic()) return;
    engine::SceneObject* ball = &body->object();
    const bool above = body->position().y > transform().position().y;
    if (above && body->velocity().y < 0.f && !holds(_fromAbove, ball)) _fromAbove.emplace_back(ball);
}

void Basket::onTriggerExit(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    engine::SceneObject* ball = &body->object();
    // Balls destroyed inside the trigger leave empty references, cleared here at the next exit.
    std::erase_if(_fromAbove, [](const engine::Ref<engine::SceneObject>& r) { return !r.get(); });
    if (!holds(_fromAbove, ball)) return;
    // The note goes whichever way the ball leaves, so one that bounces out over the top must fall
    // in again to count.
    std::erase_if(_fromAbove, [ball](const engine::Ref<engine::SceneObject>& r) { return r.get() == ball; });
    // Out through the bottom: the ball went through the ring.
    if (body->position().y < transform().position().y && !holds(_scored, ball) && !Basketball::gameOver) {
        _scored.emplace_back(ball);
        Basketball::score += Points;
    }
}

}  // namespace Quorvik
