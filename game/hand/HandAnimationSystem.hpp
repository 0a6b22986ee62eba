// The first-person throw. While aiming the grip closes, the held ball tilts back and hand and ball sit
// back by an eighth of the launch velocity; on release the grip opens, the ball swings forward, the
// pull-back springs back and, when it is home, SpawnEvent brings the real ball into being at the
// spawn point. After the cooldown the held ball pops back into the hand.
#pragma once

#include "engine/math/Math.hpp"
#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

inline constexpr float kGripClosed = 0.55f;
inline constexpr float kGripOpen = 0.f;
inline constexpr float kHeldPitchAiming = 20.f;     // degrees: the held ball tilted back
inline constexpr float kHeldPitchThrown = -30.f;    // degrees: swung forward by the throw
inline constexpr float kPullBackFactor = -0.125f;   // of the launch velocity
inline constexpr float kMaxPullBack = 1.25f;       // units: the sleeve stays above a floor 1.6 below the spawn point
inline constexpr float kGripDuration = 0.1f;        // seconds of game time
inline constexpr float kAimPitchDuration = 0.1f;
inline constexpr float kThrowPitchDuration = 0.4f;
inline constexpr float kSpringBackDuration = 0.1f;  // the ball is thrown when it ends

// Where hand and held ball sit back while aiming: an eighth of the launch velocity, at most kMaxPullBack.
engine::Vector3 PullBack(engine::Vector3 launchVelocity);

class HandAnimationSystem : public Injects, public engine::ecs::IRunSystem, public engine::ecs::IDestroySystem {
public:
    void run() override;
    // The level is over: its tweens go with it, so no callback reaches a system that is gone.
    void destroy() override;

private:
    void TweenGrip(float end);
    void TweenPitch(float end, float duration);
    void GiveUp();

    engine::ecs::Filter<engine::ecs::Inc<TapToScreenEvent>> _filter{this};
    float _time = 0.f;          // game time at which the cooldown ends
    bool _isCooldown = false;   // thrown, and the held ball not shown again yet
    float _gripOffset = kGripClosed;
    float _xRot = 0.f;
    engine::Vector3 _position{0.f};
};

}  // namespace Quorvik
