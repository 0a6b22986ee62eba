// Turns the level's spawn point about the vertical axis to face the aim, so that the hand, the held
// ball and the arc line look where the ball will fly.
#pragma once

#include "engine/math/Math.hpp"
#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

// The yaw in degrees (0..360) of a look along `direction` with the world up: 0 straight ahead (+z),
// 90 along +x.
float YawOf(engine::Vector3 direction);

class SpawnPointRotationSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<ViewDirectionEvent>> _filter{this};
};

}  // namespace Quorvik
