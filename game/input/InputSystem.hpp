// Turns the gestures of the game screen into the aiming events of the run: during play it records
// the pointer at drag start and at each movement, raises DirectionEvent and ViewDirectionEvent, and
// shows the aim knob under the finger for the length of a drag.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class Knob;

class InputSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    Quorvik::Knob* AimKnob() const;

    engine::ecs::Filter<engine::ecs::Inc<TapToScreenEvent>> _filter{this};
};

}  // namespace Quorvik
