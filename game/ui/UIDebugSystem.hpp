// The debug overlay's system: it has nothing to set up yet and is not part of the update group.
#pragma once

#include "game/core/Injects.hpp"

namespace Quorvik {

class UIDebugSystem : public Injects, public engine::ecs::IInitSystem {
public:
    void init() override;
};

}  // namespace Quorvik
