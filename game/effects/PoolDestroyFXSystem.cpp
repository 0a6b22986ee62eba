/*
 * Turns each removal event into one replayed effect at the event's position, then destroys the
 * event whether or not an effect played.
 */
#include "game/effects/PoolDestroyFXSystem.hpp"

#include "engine/render/SceneRender.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/effects/Pool.hpp"
#include "game/effects/PoolSlots.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void PoolDestroyFXSystem::run() {
    Quorvik::Pool* pool = Scene ? Scene->Pool.get() : nullptr;
    for (engine::ecs::Entity event : _filter.iterate()) {
        if (pool) {
            if (engine::ParticleEffect* effect = poolSlot(pool->DestroyFX, _index)) {
                effect->transform().setPosition(event.get<DestroyFXEvent>().Position);
                effect->play(true);
                // Moves on only after a play; with three set slots the events use 0, 1, 2 and 0
                // again.
                ++_index;
            }
        }
        event.destroy();
    }
}

}  // namespace Quorvik
