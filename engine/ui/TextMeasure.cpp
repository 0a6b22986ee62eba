/*
 * Measures through the function held in the UI registry, or by counting characters when none is
 * set.
 */
#include "engine/ui/TextMeasure.hpp"

#include "engine/ui/UiRegistry.hpp"

#include <algorithm>

namespace engine {

void setTextMeasurer(TextMeasurer measurer) { detail::uiRegistry().measurer = std::move(measurer); }

Vector2 measureText(std::string_view text, float pixelSize, bool bold) {
    const TextMeasurer& m = detail::uiRegistry().measurer;
    return m ? m(text, pixelSize, bold) : estimateTextSize(text, pixelSize, bold);
}

Vector2 estimateTextSize(std::string_view text, float pixelSize, bool) {
    constexpr float kCharWidth = 0.55f;
    constexpr float kLineHeight = 1.2f;
    // Empty text still has one line, so it measures zero wide but 1.2 em high.
    int lines = 1, widest = 0, current = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        // Count code points: continuation bytes of UTF-8 (10xxxxxx) add nothing.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) widest = std::max(widest, ++current);
    }
    // Two lines, the longer of three characters, give 33 by 48 at 20 px.
    return {kCharWidth * pixelSize * static_cast<float>(widest), kLineHeight * pixelSize * static_cast<float>(lines)};
}

}  // namespace engine
