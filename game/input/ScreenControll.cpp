#include "game/input/ScreenControll.hpp"

#include "engine/ecs/Ecs.hpp"
#include "game/core/Components.hpp"

namespace Quorvik {

void ScreenControll::Raise(TapType type) {
    // The level's world, as Game published it; between levels there is none to tell.
    engine::ecs::World* world = engine::services().get<engine::ecs::World>();
    if (!world || world->isDestroyed()) return;
    world->newEntity().get<TapToScreenEvent>().Type = type;
}

void ScreenControll::onBeginDrag(const engine::PointerEventData&) { Raise(TapType::OnBeginDrag); }
void ScreenControll::onDrag(const engine::PointerEventData&) { Raise(TapType::OnDrag); }
void ScreenControll::onEndDrag(const engine::PointerEventData&) { Raise(TapType::OnEndDrag); }
void ScreenControll::onPointerClick(const engine::PointerEventData&) { Raise(TapType::OnPointerClick); }

}  // namespace Quorvik
