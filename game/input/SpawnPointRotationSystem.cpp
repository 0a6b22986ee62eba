#include "game/input/SpawnPointRotationSystem.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/input/SpawnPoint.hpp"

namespace Quorvik {

float YawOf(engine::Vector3 direction) { return engine::eulerAngles(engine::lookRotation(direction, engine::kUp)).y; }

void SpawnPointRotationSystem::run() {
    for (engine::ecs::Entity entity : _filter.iterate()) {
        if (entity.get<ViewDirectionEvent>().Type != DirectionType::OnDrag) continue;
        SpawnPoint* spawn = Scene->SpawnPointControllDirection.get();
        if (!spawn) continue;
        engine::Transform& transform = spawn->transform();
        // No aim yet, or a drag back to its start: the spawn point keeps its heading.
        if (engine::approxEqual(Runtime->Direction, engine::Vector3{0.f})) continue;
        // Only the heading follows the aim; pitch and roll stay as the level set them.
        const engine::Vector3 current = transform.eulerAngles();
        transform.setRotation(engine::euler(current.x, YawOf(Runtime->Direction), current.z));
    }
}

}  // namespace Quorvik
