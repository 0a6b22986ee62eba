/*
 * Turns the image's rect, tinted colour and sprite into one rectangle draw, with the corner radius
 * converted from reference to screen pixels.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>

namespace engine {

void Image::describe(Describe<Image>& d) {
    d.field("color", &Image::color_)
        .field("sprite", &Image::sprite_)
        .field("cornerRadius", &Image::cornerRadius_)
        .field("raycastTarget", &Image::raycastTarget_);
}

void Image::appendDraws(const UiDrawContext& context, UiDrawList& out) const {
    const Color color = drawColor();
    if (color.a * context.alpha <= 0.f || context.rect.width <= 0.f || context.rect.height <= 0.f) return;
    UiRectDraw draw;
    draw.rect = context.rect;
    draw.color = color;
    // A radius beyond half the short side would fold the corners over each other.
    draw.cornerRadius = std::min(cornerRadius_ * std::min(context.scale.x, context.scale.y),
                                 0.5f * std::min(context.rect.width, context.rect.height));
    draw.sprite = sprite_;
    draw.alpha = context.alpha;
    draw.clip = context.clip;
    out.items.emplace_back(std::move(draw));
}

}  // namespace engine
