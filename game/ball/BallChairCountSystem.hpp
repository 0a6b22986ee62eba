// The loop count: balls whose last new contact was a chair, or that lie on a slope.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class BallChairCountSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<BallComponent>> _filter{this};
};

}  // namespace Quorvik
