// The outline highlight of the level's targets, keyed to OutlineTargetsEvent. It carries the two
// outline colours (the standard yellow, and the same yellow fully transparent for the fade out), but
// its step does nothing yet and the level pipeline does not run it. Levels outline their pieces with the
// engine's Outline component instead (the first level's chairs).
#pragma once

#include "engine/math/Math.hpp"
#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class OutlineTargetsSystem : public Injects, public engine::ecs::IRunSystem {
public:
    // Events in the filter are neither read nor removed.
    void run() override {}

    engine::Color enableColor() const { return _enableColor; }
    engine::Color disableColor() const { return _disableColor; }
    float time() const { return _time; }

private:
    engine::ecs::Filter<engine::ecs::Inc<OutlineTargetsEvent>> _filter{this};
    engine::Color _enableColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
    engine::Color _disableColor{1.f, 235.f / 255.f, 4.f / 255.f, 0.f};
    float _time = 0.f;
};

}  // namespace Quorvik
