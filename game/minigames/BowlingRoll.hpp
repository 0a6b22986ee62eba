// The bowler's throw: press on the ball and drag up the screen, toward the pins; on release the ball
// rolls down the lane, faster for a longer drag and drifting sideways with the drag's sideways part.
// One roll per ball: the lane's ball button puts it back for the next.
#pragma once

#include "engine/pointer/Pointer.hpp"

namespace Quorvik {

class BowlingRoll : public engine::ColliderPointerReceiver {
public:
    engine::Vector3 laneDirection{-1.f, 0.f, 0.f};  // down the lane, toward the pins
    engine::Vector3 sideDirection{0.f, 0.f, 1.f};   // the screen's right as the bowler sees it
    float speedPerPixel = 0.02f;     // lane speed per pixel dragged up the screen
    float sidePerPixel = 0.004f;     // sideways speed per pixel dragged across
    float minSpeed = 3.f;
    float maxSpeed = 14.f;
    float minDragPixels = 40.f;      // shorter drags are taps, not rolls
    bool rolled = false;

    // The ball's velocity for a drag of `drag` pixels (y up the screen); zero for no roll.
    engine::Vector3 RollVelocity(engine::Vector2 drag) const;
    void Ready() { rolled = false; }

    void onColliderPointerUp(const engine::ColliderPointerEventData& e) override;

    static void describe(engine::Describe<BowlingRoll>& d);
};

}  // namespace Quorvik
