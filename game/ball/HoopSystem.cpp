/*
 * Turns each pending HoopEvent into one counted pass and one sound, then destroys its entity so
 * the next run cannot count it again.
 */
#include "game/ball/HoopSystem.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void HoopSystem::run() {
    for (engine::ecs::Entity pass : _filter.iterate()) {
        ++Runtime->Hoop;
        GameSounds::Play(GameSounds::Cue::HoopPass);
        pass.destroy();
    }
}

}  // namespace Quorvik
