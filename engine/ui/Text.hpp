// A text label laid out in its rect: font size in reference pixels, colour, horizontal and vertical
// alignment, bold, and optional auto-shrink to fit the rect. Lines break only at '\n'.
#pragma once

#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextAlign.hpp"

#include <string>

namespace engine {

class Text : public Graphic {
public:
    // Text does not catch the pointer unless asked to, so labels never block the buttons under them.
    Text();
    static void describe(Describe<Text>& d);

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    TextAlign align() const { return align_; }
    void setAlign(TextAlign align) { align_ = align; }
    TextVerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(TextVerticalAlign align) { verticalAlign_ = align; }
    bool bold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    // With auto-size on, a text too big for its rect shrinks, down to minFontSize.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize) { autoSize_ = autoSize; }
    float minFontSize() const { return minFontSize_; }
    void setMinFontSize(float size) { minFontSize_ = size; }

    // Where and how big the text is drawn in a box (screen pixels) at a scale (pixels per reference
    // pixel): the font size in pixels after auto-shrink, and the first baseline's anchor point.
    struct Layout {
        float pixelSize = 0.f;
        Vector2 position{0.f};
        Vector2 size{0.f};  // measured
    };
    Layout layout(const ScreenRect& box, float scale) const;

    void appendDraws(const UiDrawContext& context, UiDrawList& out) const override;

private:
    std::string text_;
    float fontSize_ = 36.f;
    TextAlign align_ = TextAlign::Left;
    TextVerticalAlign verticalAlign_ = TextVerticalAlign::Top;
    bool bold_ = false;
    bool autoSize_ = false;
    float minFontSize_ = 10.f;
};

}  // namespace engine
