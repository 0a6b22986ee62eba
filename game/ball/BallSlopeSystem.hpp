// A ball that first lands on a slope is stopped dead, so that it slides down from rest.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class BallSlopeSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<BallComponent, SlopeEvent>, engine::ecs::Exc<SlopeFlag>> _filter{this};
};

}  // namespace Quorvik
