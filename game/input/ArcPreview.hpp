// Drawing the arc preview: the predicted flight of a ball launched from the spawn point at a velocity,
// cut where the ball (its whole sphere, the size of the held ball) first meets a collider, with the landing marker there (green over a chair or a slope,
// red elsewhere). The aiming player's preview draws it, and so does the hint's ghost throw.
#pragma once

#include "engine/math/Math.hpp"

#include <optional>

namespace Quorvik {

class SceneData;
struct StaticData;

inline constexpr float kArcSampleSpacing = 0.1f;  // seconds of flight between two samples

struct ArcLanding {
    engine::Vector3 Point{0.f};
    bool OnTarget = false;  // a chair or a slope
};

struct ArcPreviewShown {
    bool Drawn = false;  // false: the spawn point has no line to draw it with
    int Points = 0;      // samples drawn
    std::optional<ArcLanding> Landing;  // where the line ends on a collider, when it meets one
};

// Draws the line on the spawn point's line renderer and places the marker; a level whose spawn point
// has no line renderer shows nothing.
ArcPreviewShown DrawArcPreview(const SceneData& scene, const StaticData& data, engine::Vector3 velocity);

// Hides the marker and the line, as a release does.
void HideArcPreview(const SceneData& scene);

}  // namespace Quorvik
