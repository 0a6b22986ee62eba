// The win rule, checked every half second of game time in play: on a hoop level, as many hoop passes
// as hoops, exactly; otherwise enough balls in the loop at once.
#pragma once

#include "game/core/Injects.hpp"

namespace Quorvik {

inline constexpr float kWinCheckInterval = 0.5f;

class BallCountSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    float _time = 0.f;  // game time of the next check
};

}  // namespace Quorvik
