/*
 * Keeps a pressed flag from the pointer callbacks, picks the tint from it, and links the target
 * graphic back to this widget as its tint source.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/ui/CanvasGroup.hpp"

namespace engine {

bool Selectable::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::allowsInteraction(object());
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    return fallbackTargetGraphic();
}

Graphic* Selectable::fallbackTargetGraphic() const { return object().getComponent<Graphic>(); }

void Selectable::setTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    bindTarget();
}

void Selectable::bindTarget() {
    if (Graphic* g = targetGraphic()) g->tintSource_ = this;
}

Color Selectable::currentTint() const {
    // White leaves the graphic's own colour unchanged when multiplied.
    if (!isActiveAndEnabled()) return Color::white();
    if (!isInteractable()) return disabledColor_;
    return pressed_ ? pressedColor_ : normalColor_;
}

void Selectable::onEnable() { bindTarget(); }

// Otherwise a widget disabled mid-press would come back still pressed.
void Selectable::onDisable() { pressed_ = false; }

void Selectable::onPointerDown(const PointerEventData& e) {
    if (isInteractable()) pressed_ = true;
    PointerReceiver::onPointerDown(e);
}

void Selectable::onPointerUp(const PointerEventData& e) {
    // Clears without asking isInteractable(), so a widget locked during the press is still
    // released.
    pressed_ = false;
    PointerReceiver::onPointerUp(e);
}

}  // namespace engine
