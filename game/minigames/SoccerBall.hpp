// A soccer ball at the spawn point: press on it and swipe; on release it is kicked along the swipe, with
// the swipe's length as the forward push. It fades out a few seconds later.
#pragma once

#include "engine/pointer/Pointer.hpp"

namespace Quorvik {

class SoccerBall : public engine::ColliderPointerReceiver {
public:
    static constexpr double kNextBallSeconds = 0.3;

    int Force = 0;
    float fadespeed = 1.f;  // alpha lost per second
    int lifetime = 3;       // seconds from the kick to the start of the fade
    bool hasTriggered = false;
    engine::Vector3 startPos{0.f};  // world point under the press, at the ball's depth
    bool decreaseAlpha = false;
    float alpha = 1.f;

    // The force of a swipe between two world points: sideways and up as the swipe, forward by its length.
    static engine::Vector3 KickForce(engine::Vector3 swipe, int force);

    void update() override;
    void onColliderPointerDown(const engine::ColliderPointerEventData& e) override;
    void onColliderPointerUp(const engine::ColliderPointerEventData& e) override;

    static void describe(engine::Describe<SoccerBall>& d);

private:
    engine::Vector3 WorldPointAtBallDepth(engine::Vector2 screenPoint) const;
    void SwitchToTransparent();
};

}  // namespace Quorvik
