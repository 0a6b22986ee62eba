#include "game/ball/BallFallSystem.hpp"

#include "engine/platform/Log.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void BallFallSystem::run() {
    // In every game state: a ball can fall after the level is over too.
    for (engine::ecs::Entity entity : _filter.iterate()) {
        const Quorvik::Ball* ball = entity.get<BallComponent>().Ball.get();
        if (!ball || !(ball->transform().position().y < kKillHeight)) continue;
        engine::debug("BallFallDestroySystem");
        entity.get<DestroyEvent>();
        GameSounds::Play(GameSounds::Cue::BallLost);
    }
}

}  // namespace Quorvik
