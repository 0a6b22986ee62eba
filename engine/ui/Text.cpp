/*
 * Measures the text at its pixel size, shrinks it if asked, then finds the baseline point to draw
 * from. appendDraws() runs that layout on each call that has something to show and copies the
 * result into a draw item, so the fit follows the current rect and scale.
 */
#include "engine/ui/Text.hpp"

#include "engine/ui/TextMeasure.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Text::Text() {
    color_ = Color::black();
    raycastTarget_ = false;
}

void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_)
        .field("color", &Text::color_)
        .field("align", &Text::align_)
        .field("verticalAlign", &Text::verticalAlign_)
        .field("bold", &Text::bold_)
        .field("autoSize", &Text::autoSize_)
        .field("minFontSize", &Text::minFontSize_)
        .field("raycastTarget", &Text::raycastTarget_);
}

Text::Layout Text::layout(const ScreenRect& box, float scale) const {
    Layout out;
    out.pixelSize = std::max(fontSize_ * scale, 0.f);
    out.size = measureText(text_, out.pixelSize, bold_);
    const auto fits = [&](Vector2 s) { return s.x <= box.width && s.y <= box.height; };
    // The checks for zero keep the divisions below valid and leave an empty text at full size.
    if (autoSize_ && !fits(out.size) && out.size.x > 0.f && out.size.y > 0.f) {
        const float smallest = std::max(std::min(minFontSize_, fontSize_) * scale, 1.f);
        // Measures grow about linearly with the size: scale down at once, then step down to be sure.
        const float guess = std::floor(out.pixelSize * std::min(box.width / out.size.x, box.height / out.size.y));
        // Ten characters at 40 px, estimated 220 wide, in a box 120 wide give 40 * 120 / 220,
        // floored to 21, which measures 115.5 and fits.
        out.pixelSize = std::clamp(guess, smallest, out.pixelSize);
        out.size = measureText(text_, out.pixelSize, bold_);
        // A text still too big at the smallest size is left overflowing.
        for (int step = 0; step < 64 && !fits(out.size) && out.pixelSize > smallest; ++step) {
            out.pixelSize = std::max(out.pixelSize - 1.f, smallest);
            out.size = measureText(text_, out.pixelSize, bold_);
        }
    }
    const int lines = 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
    const float lineHeight = out.size.y / static_cast<float>(lines);
    float top = box.yMax();
    if (verticalAlign_ == TextVerticalAlign::Middle) top = box.center().y + out.size.y * 0.5f;
    if (verticalAlign_ == TextVerticalAlign::Bottom) top = box.y + out.size.y;
    // y is up, so the offsets are subtracted: at 20 px and a 24 px line, the baseline lies 2 + 16
    // = 18 below the top.
    out.position.y = top - (lineHeight - out.pixelSize) * 0.5f - kTextAscent * out.pixelSize;
    // x is the edge or centre the lines align to, not always their left end.
    out.position.x = align_ == TextAlign::Left ? box.x : (align_ == TextAlign::Right ? box.xMax() : box.center().x);
    return out;
}

void Text::appendDraws(const UiDrawContext& context, UiDrawList& out) const {
    const Color color = drawColor();
    if (text_.empty() || color.a * context.alpha <= 0.f) return;
    const Layout l = layout(context.rect, context.scale.y);
    if (l.pixelSize <= 0.f) return;
    UiTextDraw draw;
    draw.text = text_;
    draw.position = l.position;
    draw.pixelSize = l.pixelSize;
    draw.color = color;
    draw.align = align_;
    draw.verticalAlign = verticalAlign_;
    draw.bold = bold_;
    draw.alpha = context.alpha;
    draw.box = context.rect;
    draw.clip = context.clip;
    out.items.emplace_back(std::move(draw));
}

}  // namespace engine
