// Counts the hoop passes of balls that made at least one counted hop.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class HoopSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<HoopEvent>> _filter{this};
};

}  // namespace Quorvik
