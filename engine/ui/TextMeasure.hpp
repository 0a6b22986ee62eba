// Text measuring for layout (alignment, auto-shrink) and hit boxes. The renderer injects one that
// knows its font; the default is a plain estimate, so the UI and its tests need no font.
#pragma once

#include "engine/math/Math.hpp"

#include <functional>
#include <string_view>

namespace engine {

// The size in pixels of a text (lines separated by '\n') at a font size in pixels: the widest line's
// width, and the height of all its lines.
using TextMeasurer = std::function<Vector2(std::string_view text, float pixelSize, bool bold)>;

// An empty function brings back the default.
void setTextMeasurer(TextMeasurer measurer);
Vector2 measureText(std::string_view text, float pixelSize, bool bold);

// The default: 0.55 em per character (UTF-8 code point) and 1.2 em per line.
Vector2 estimateTextSize(std::string_view text, float pixelSize, bool bold);

// Where the baseline sits below the top of a line, in em, given the line's height: the em box is
// centred in the line and the baseline lies this far below the em box's top.
inline constexpr float kTextAscent = 0.8f;

}  // namespace engine
