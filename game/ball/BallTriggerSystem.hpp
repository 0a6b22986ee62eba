// Contact classification: what a ball's latest solid contact means, by the tag of what it hit. The
// only system of the fixed-step group, so it runs once per physics step, before that step simulates.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

inline constexpr const char* kChairTag = "Chair";
inline constexpr const char* kHoopTag = "Hoop";
inline constexpr const char* kSlopeTag = "Slope";

class BallTriggerSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<BallComponent, TriggerEvent>, engine::ecs::Exc<DestroyEvent>> _triggerFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<BallComponent, CollisionEvent>, engine::ecs::Exc<DestroyEvent>> _collisionFilter{this};
};

}  // namespace Quorvik
