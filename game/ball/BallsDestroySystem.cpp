#include "game/ball/BallsDestroySystem.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void BallsDestroySystem::run() {
    const float now = engine::time().time();
    // During play the clearing is held off; it starts one delay after the last pass in play.
    if (Runtime->GameState == GameState::Play) {
        _time = now + Static->DestroyTimeDelay;
        return;
    }
    if (!(_time < now)) return;
    for (engine::ecs::Entity ball : _filter.iterate()) {
        ball.get<DestroyEvent>();
        _time = now + Static->DestroyTimeDelay;
        break;  // one ball per step
    }
}

}  // namespace Quorvik
