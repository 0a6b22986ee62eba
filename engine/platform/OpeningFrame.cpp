#include "engine/platform/OpeningFrame.hpp"

#include <variant>

namespace engine {

bool uiCoversPlayArea(const UiDrawList& ui, const PlayArea& area) {
    for (const UiDrawItem& item : ui.items) {
        const auto* rect = std::get_if<UiRectDraw>(&item);
        if (!rect || !rect->sprite.empty() || rect->clip || rect->cornerRadius > 0.f) continue;
        if (rect->color.a * rect->alpha < kCoverOpacity) continue;
        const ScreenRect& r = rect->rect;
        // The UI is laid out in the play area's own pixels, from its bottom-left corner.
        if (r.x <= 0.f && r.y <= 0.f && r.x + r.width >= float(area.width) && r.y + r.height >= float(area.height)) return true;
    }
    return false;
}

}  // namespace engine
