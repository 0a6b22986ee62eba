// A level's stored plan as the hint shows it. The plan is a script (the level bot's most forgiving
// winning play); the hint reads it as a player's throws: where the finger went down, where the game
// read it while it dragged (the drag's start first, the release point last) and the power of the throw.
#pragma once

#include "engine/math/Math.hpp"
#include "game/input/DirectionSystem.hpp"
#include "game/script/Script.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Quorvik {

// The plans are played on the game's default screen: their positions are pixels of it.
inline constexpr float kPlanScreenWidth = 1080.f;
inline constexpr float kPlanScreenHeight = 1920.f;
inline engine::Vector2 PlanScreen() { return {kPlanScreenWidth, kPlanScreenHeight}; }

struct HintThrow {
    engine::Vector2 Press{0.f};
    // Where the game read the finger, one point per frame it moved: the first is where the drag began
    // (it begins once the finger is the drag threshold away from the press), the last the release point.
    std::vector<engine::Vector2> Pull;
    float Power = 0.f;  // the power the last movement was measured with: the launch's
    long PressFrame = 0;

    engine::Vector2 DragStart() const { return Pull.front(); }
    engine::Vector2 Release() const { return Pull.back(); }
};

struct HintPlan {
    std::vector<HintThrow> Throws;
};

struct HintPowerRange {
    float Start = 80.f;  // the power before the script changes it (a new player's)
    float Min = 20.f;    // what the slider can be set to
    float Max = 160.f;
};

// The throws of a script, frame by frame as the game takes them: the UI's drag threshold decides when a
// press becomes a drag, the pointer is read once per frame (where its last event left it), and a power
// change reaches the aim from the next frame on. A press that never becomes a drag is a tap and throws
// nothing. On error (no throw at all, or a power the slider cannot be set to) returns nothing and
// `error` names the file and the event.
std::optional<HintPlan> ReadHintPlan(const Script& script, float dragThreshold, const HintPowerRange& power,
                                     const std::string& fileName, std::string& error);

// The throw to show a player who has thrown `thrown` balls so far: the next one of the plan, the last
// one once the plan is used up. `throws` > 0.
std::size_t HintThrowIndex(std::size_t thrown, std::size_t throws);

// The aim the game takes from the throw at its release, on the plan's screen: its DirectionMultiply is
// the velocity the ball is launched with.
Aim HintAim(const HintThrow& t);

// The ghost finger at `progress` along its path (0: on the press, 1: on the release point), moving at an
// even speed through the points the game read, with the aim the game would show there; no aim before
// the drag has begun. At 1 the aim is HintAim's.
struct HintPose {
    engine::Vector2 Finger{0.f};
    float Travelled = 0.f;  // plan pixels along the path from the press
    std::optional<Quorvik::Aim> Aim;
};
HintPose HintPoseAt(const HintThrow& t, float progress);

// The path's length in plan pixels, press to release.
float HintPathLength(const HintThrow& t);
// The point `distance` plan pixels along the path from the press (clamped to its ends).
engine::Vector2 HintPathPoint(const HintThrow& t, float distance);

// A plan position on a screen of another size: the game measures a pull against the screen's size, so
// the plan scaled to the screen throws the same.
engine::Vector2 PlanToScreen(engine::Vector2 planPoint, engine::Vector2 screenSize);

}  // namespace Quorvik
