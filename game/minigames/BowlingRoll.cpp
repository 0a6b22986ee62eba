/*
 * Turns a drag released on the ball into one roll. The release handler asks RollVelocity for the
 * speed, and a zero answer leaves the ball ready for another try. After a roll, further drags are
 * ignored until Ready is called.
 */
#include "game/minigames/BowlingRoll.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/platform/Trace.hpp"

#include <algorithm>

namespace Quorvik {

void BowlingRoll::describe(engine::Describe<BowlingRoll>& d) {
    d.field("laneDirection", &BowlingRoll::laneDirection)
        .field("sideDirection", &BowlingRoll::sideDirection)
        .field("speedPerPixel", &BowlingRoll::speedPerPixel)
        .field("sidePerPixel", &BowlingRoll::sidePerPixel)
        .field("minSpeed", &BowlingRoll::minSpeed)
        .field("maxSpeed", &BowlingRoll::maxSpeed)
        .field("minDragPixels", &BowlingRoll::minDragPixels);
}

engine::Vector3 BowlingRoll::RollVelocity(engine::Vector2 drag) const {
    if (drag.y < minDragPixels) return engine::Vector3{0.f};  // a tap, or a drag back toward the bowler
    // With the default values, 200 pixels give 4, 40 pixels are raised from 0.8 to 3, and 1000 are
    // cut from 20 to 14. minSpeed must not exceed maxSpeed, as std::clamp requires. The sideways
    // part below has no limit.
    const float speed = std::clamp(drag.y * speedPerPixel, minSpeed, maxSpeed);
    return laneDirection * speed + sideDirection * (drag.x * sidePerPixel);
}

void BowlingRoll::onColliderPointerUp(const engine::ColliderPointerEventData& e) {
    if (rolled) return;
    const engine::Vector3 velocity = RollVelocity(e.position - e.pressPosition);
    if (engine::approxEqual(velocity, engine::Vector3{0.f})) return;
    auto* body = object().getComponent<engine::Rigidbody>();
    if (!body) return;
    // Set once a body is found, so that a failed attempt does not use up the roll.
    rolled = true;
    body->setIsKinematic(false);
    body->setVelocity(velocity);
    engine::trace("roll", {{"velocity", {velocity.x, velocity.y, velocity.z}}});
}

}  // namespace Quorvik
