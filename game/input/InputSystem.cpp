#include "game/input/InputSystem.hpp"

#include "engine/input/Input.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/ui/Knob.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

Quorvik::Knob* InputSystem::AimKnob() const {
    if (!UI || !UI->GameScreen) return nullptr;
    return UI->GameScreen->Knob.get();
}

void InputSystem::run() {
    // Gestures outside play are dropped with the run's one-frame events.
    if (Runtime->GameState != GameState::Play) return;

    for (engine::ecs::Entity entity : _filter.iterate()) {
        // Read when the event is handled: events raised in one frame all see the same pointer.
        const engine::Vector2 pointer = engine::input().pointerPosition();
        switch (entity.get<TapToScreenEvent>().Type) {
            case TapType::OnBeginDrag:
                Runtime->StartMousePosition = pointer;
                // The preview and the turn are refreshed at touch-down with the aim of the last drag.
                World->newEntity().get<ViewDirectionEvent>().Type = DirectionType::OnDrag;
                if (Quorvik::Knob* knob = AimKnob()) {
                    knob->object().setActive(true);
                    knob->transform().setPosition({Runtime->StartMousePosition.x, Runtime->StartMousePosition.y, 0.f});
                }
                break;
            case TapType::OnDrag:
                Runtime->CurrentMousePosition = pointer;
                World->newEntity().get<DirectionEvent>();
                World->newEntity().get<ViewDirectionEvent>().Type = DirectionType::OnDrag;
                break;
            case TapType::OnEndDrag:
                World->newEntity().get<ViewDirectionEvent>().Type = DirectionType::OnEndDrag;
                if (Quorvik::Knob* knob = AimKnob()) knob->object().setActive(false);
                break;
            case TapType::OnPointerClick: break;
        }
    }
}

}  // namespace Quorvik
