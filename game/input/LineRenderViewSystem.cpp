/*
 * Draws the arc preview again on each drag event, from the launch velocity then in
 * Runtime->DirectionMultiply, so that velocity must be current before this runs; the drag's end
 * hides it.
 */
#include "game/input/LineRenderViewSystem.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/input/ArcPreview.hpp"

namespace Quorvik {

void LineRenderViewSystem::run() {
    for (engine::ecs::Entity entity : _filter.iterate()) {
        switch (entity.get<ViewDirectionEvent>().Type) {
            case DirectionType::OnDrag: DrawArcPreview(*Scene, *Static, Runtime->DirectionMultiply); break;
            case DirectionType::OnEndDrag: HideArcPreview(*Scene); break;
            case DirectionType::OnBegin: break;
        }
    }
}

}  // namespace Quorvik
