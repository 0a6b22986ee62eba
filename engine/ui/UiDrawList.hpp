// What the UI draws this frame, as plain items in screen pixels (origin bottom-left, y up), in draw
// order: later items cover earlier ones. The renderer turns them into its own draw calls; the UI
// knows nothing of the renderer.
#pragma once

#include "engine/math/Math.hpp"
#include "engine/ui/ScreenRect.hpp"
#include "engine/ui/TextAlign.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A filled rectangle with rounded corners, plain or showing a sprite tinted by the colour.
struct UiRectDraw {
    ScreenRect rect;
    Color color = Color::white();
    float cornerRadius = 0.f;  // pixels
    std::string sprite;        // empty: plain colour
    float alpha = 1.f;         // canvas-group fade; multiplies color.a
    std::optional<ScreenRect> clip;  // draw only inside this rect
};

// A text. `position` is on the first line's baseline: at its left end, centre or right end as `align`
// says; further lines ('\n') go down by the font's line height. `box` is the text's rect as laid out.
struct UiTextDraw {
    std::string text;
    Vector2 position{0.f};
    float pixelSize = 36.f;  // the font size (em) in pixels, after any auto-shrink
    Color color = Color::black();
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool bold = false;
    float alpha = 1.f;
    ScreenRect box;
    std::optional<ScreenRect> clip;
};

using UiDrawItem = std::variant<UiRectDraw, UiTextDraw>;

struct UiDrawList {
    std::vector<UiDrawItem> items;

    void clear() { items.clear(); }
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
};

// Where a graphic is drawn, as the walk over its canvas found it.
struct UiDrawContext {
    ScreenRect rect;                 // the graphic's rect in screen pixels
    Vector2 scale{1.f};              // screen pixels per reference pixel, along x and y
    float alpha = 1.f;               // product of the canvas groups above
    std::optional<ScreenRect> clip;  // from the rect masks above
};

}  // namespace engine
