// The HUD line of the game screen: the level's goal and how far the player is, every frame.
#pragma once

#include "engine/scene/Object.hpp"
#include "game/core/Injects.hpp"

namespace engine {
class Text;
}

namespace Quorvik {

class UIBallCountSystem : public Injects, public engine::ecs::IInitSystem, public engine::ecs::IRunSystem {
public:
    void init() override;
    // The loop count in a level without hoops, the target in a level with one, the hit targets with more.
    void run() override;

private:
    engine::Ref<engine::Text> textBalls;
};

}  // namespace Quorvik
