// Each used-up single-use hoop adds one to the loop count; the win rule sees it at its next check.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class HookCountSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<HoopCountEvent>> _filter{this};
};

}  // namespace Quorvik
