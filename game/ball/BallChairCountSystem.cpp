#include "game/ball/BallChairCountSystem.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void BallChairCountSystem::run() {
    // In every game state; a ball with both flags counts once.
    int inLoop = 0;
    for (engine::ecs::Entity ball : _filter.iterate())
        if (ball.has<ChairFlag>() || ball.has<SlopeFlag>()) ++inLoop;
    // On hoop levels the count holds the used-up single-use hoops instead.
    if (Scene->Hoop == 0) Runtime->ChairCount = inLoop;
}

}  // namespace Quorvik
