#include "game/effects/PoolCollisionFXSystem.hpp"

#include "engine/render/SceneRender.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/effects/Pool.hpp"
#include "game/effects/PoolSlots.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void PoolCollisionFXSystem::run() {
    Quorvik::Pool* pool = Scene ? Scene->Pool.get() : nullptr;
    for (engine::ecs::Entity event : _filter.iterate()) {
        if (pool) {
            if (engine::ParticleEffect* effect = poolSlot(pool->CollisionFX, _index)) {
                const CollisionFXEvent& impact = event.get<CollisionFXEvent>();
                // Neither stopped nor cleared first: a slot still playing simply jumps to the new place.
                effect->transform().setPositionAndRotation(impact.Point, engine::lookRotation(impact.Normal, engine::kUp));
                effect->play(true);
                ++_index;
            }
        }
        // Handled or not, the event is gone.
        event.destroy();
    }
}

}  // namespace Quorvik
