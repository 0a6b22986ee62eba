/*
 * Each update moves the canvas group's alpha one step towards a goal chosen from the pointer's
 * state, and the component remembers between updates whether the latest press began on this
 * object.
 */
#include "engine/ui/PointerHeldFade.hpp"

#include "engine/input/Input.hpp"
#include "engine/scene/Time.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiRect.hpp"

#include <algorithm>

namespace engine {

void PointerHeldFade::describe(Describe<PointerHeldFade>& d) {
    d.field("heldAlpha", &PointerHeldFade::heldAlpha_)
        .field("fadeSpeed", &PointerHeldFade::fadeSpeed_)
        .field("stayWhenPressed", &PointerHeldFade::stayWhenPressed_);
}

void PointerHeldFade::onEnable() {
    // Starts at the goal at once, without a fade.
    if (CanvasGroup* group = object().getComponent<CanvasGroup>()) group->setAlpha(input().isPointerDown() ? heldAlpha_ : 1.f);
}

void PointerHeldFade::update() {
    CanvasGroup* group = object().getComponent<CanvasGroup>();
    if (!group) return;
    for (const PointerEvent& e : input().pointerEvents()) {
        // Only a press changes the flag, so dragging off the rect keeps the part visible.
        if (e.type != PointerEvent::Type::Down) continue;
        UiRect* rect = object().getComponent<UiRect>();
        pressOnSelf_ = stayWhenPressed_ && rect && rect->worldRect().contains(e.position);
    }
    const float goal = input().isPointerDown() && !pressOnSelf_ ? heldAlpha_ : 1.f;
    const float step = fadeSpeed_ * time().realDeltaTime();
    const float a = group->alpha();
    // The min and max stop at the goal: at speed 8 and 0.05 s, alpha 0.3 goes to 0, not -0.1.
    group->setAlpha(a < goal ? std::min(goal, a + step) : std::max(goal, a - step));
}

}  // namespace engine
