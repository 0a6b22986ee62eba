/*
 * Works out a graphic's draw colour from its own colour and its selectable's tint, and logs a
 * missing UiRect on waking.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/platform/Log.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

Color Graphic::tint() const {
    // A source that now targets another graphic is ignored, leaving this one white.
    if (const Selectable* s = tintSource_.get(); s && s->targetGraphic() == this) return s->currentTint();
    return Color::white();
}

Color Graphic::drawColor() const { return multiply(color_, tint()); }

UiRect* Graphic::rect() const { return object().getComponent<UiRect>(); }

void Graphic::awake() {
    if (!rect())
        log("UI object \"" + object().name + "\": its " + typeName() +
            " has no UiRect, so it has no size and draws nothing (add a UiRect component)");
}

}  // namespace engine
