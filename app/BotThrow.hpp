// The level bot's throws: a drag and a power, turned into the script a player's finger would make,
// and the stratified sampling of throws over the screen and the power slider.
#pragma once

#include "app/Script.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace Quorvik::app {

// The bot plays on the game's default screen; its scripts replay on it.
inline constexpr float kBotScreenWidth = 1080.f;
inline constexpr float kBotScreenHeight = 1920.f;
// The frame of StartGame and of the first power change: the level's UI exists from frame 2 on.
inline constexpr long kBotStartFrame = 2;
// A gesture takes four frames: press, the move past the drag threshold, the pull, release.
inline constexpr long kGestureFrames = 4;

// One throw: the pull from where the drag begins to where it is released (screen pixels, y up; dy <= 0
// pulls down, which throws forward) and the power slider's value.
struct Throw {
    float dx = 0.f;
    float dy = 0.f;
    float power = 0.f;
    bool operator==(const Throw&) const = default;
};

// A throw whose press falls on a given frame.
struct TimedThrow {
    Throw aim;
    long frame = 0;
    bool operator==(const TimedThrow&) const = default;
};

// The pulls the bot tries stay inside these bounds, so that every press lands on the game screen's
// touch area (below the HUD and the fail marks) and every release above the power slider.
struct DragBounds {
    float maxDx = 540.f;   // |dx|, either side
    float minDy = -1250.f; // the longest pull down
    float maxDy = -20.f;   // the shortest
};

// The frame of the release (pointer up) of a throw pressed on `frame`.
inline long releaseFrame(long frame) { return frame + kGestureFrames - 1; }

// The script of a level attempt: StartGame and the first throw's power on kBotStartFrame, each later
// throw's power on the frame before its press (when it differs), and each throw as four pointer events:
// press, a move 12 pixels along the pull (past the drag threshold: the drag begins there), the pull,
// release. Throws must come in frame order, each press after the previous release; the first no earlier
// than kBotStartFrame + 1.
Script throwScript(const std::vector<TimedThrow>& throws);

// The launch velocity the game gives a throw (the drag over the screen size, scaled by the power):
// (-P nx, P |n| / 2, -P ny).
engine::Vector3 launchVelocity(const Throw& t);

// The throw whose launch (from `from`, at the game's fixed climb of half the ground speed, under gravity
// alone) comes down through `to`, with its speed scaled by `speedScale` and its heading turned by
// `turnDegrees` (to the right); the smallest power whose pull fits the bounds. Nothing when no throw
// inside the bounds and the slider reaches it (too high, or too far).
std::optional<Throw> aimAt(engine::Vector3 from, engine::Vector3 to, float powerMin, float powerMax,
                           const DragBounds& bounds = {}, float speedScale = 1.f, float turnDegrees = 0.f);

// `count` throws around the aimed one at `to`: the speed within ±`spread` of it and the heading within
// ±`spread` × 20 degrees, drawn from `seed`; the first is the aimed throw itself.
std::vector<Throw> aimedThrows(engine::Vector3 from, engine::Vector3 to, int count, float spread, std::uint64_t seed,
                               float powerMin, float powerMax, const DragBounds& bounds = {});

// An axis-aligned box in the world.
struct Box {
    engine::Vector3 min{0.f};
    engine::Vector3 max{0.f};
    bool operator==(const Box&) const = default;
};

// Whether a ball launched from `from` at `velocity` passes through any of the boxes before it falls
// below all of them, flying under gravity and the rigid body's per-second `drag` (as the physics steps
// it: 0.02 s steps, the velocity divided by 1 + drag x step each step). Boxes holding `from` are left out.
// A ball that reaches none of the level's colliders cannot score.
bool pathReaches(engine::Vector3 from, engine::Vector3 velocity, const std::vector<Box>& boxes, float drag);

// `count` throws spread evenly over the pulls in `bounds` and the powers in [powerMin, powerMax]: the
// space is cut into about `count` cells (a grid over dx, dy and power) and each cell gets one throw at
// a random place inside it, drawn from `seed`. The same arguments give the same throws.
std::vector<Throw> sampleThrows(int count, std::uint64_t seed, float powerMin, float powerMax, const DragBounds& bounds = {});

// `count` throws near `centre`: the pull moved by up to `spread` of the bounds' extent and the power by
// up to `spread` of its range, kept inside both. Seeded like sampleThrows.
std::vector<Throw> jitterThrows(const Throw& centre, int count, float spread, std::uint64_t seed, float powerMin,
                                float powerMax, const DragBounds& bounds = {});

}  // namespace Quorvik::app
