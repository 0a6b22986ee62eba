// The slingshot: the drag from its start to the finger, measured against the screen size, becomes the
// launch velocity of the next ball (RuntimeData.DirectionMultiply) and the horizontal aim
// (RuntimeData.Direction). Pulling down throws forward, pulling sideways throws to the other side.
#pragma once

#include "engine/math/Math.hpp"
#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

struct Aim {
    engine::Vector2 Start{0.f};         // the drag's start, raised to the finger when it went above it
    engine::Vector3 DirectionMultiply{0.f};
    engine::Vector3 Direction{0.f};
};

// One movement of the finger: `start` and `current` in screen pixels, the screen size in pixels.
Aim AimFromDrag(engine::Vector2 start, engine::Vector2 current, engine::Vector2 screenSize, float power);

class DirectionSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<DirectionEvent>> _filter{this};
};

}  // namespace Quorvik
