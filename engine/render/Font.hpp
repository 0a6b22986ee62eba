// A font for the UI and the 3D labels: metrics and layout on the CPU (so the UI can measure text headless),
// and a signed-distance-field glyph atlas that the renderer uploads, crisp at any size. Glyphs are baked
// into the atlas the first time they are laid out; the standard fonts' ASCII glyphs are baked by the build.
#pragma once

#include "engine/math/Math.hpp"
#include "engine/render/RenderFrame.hpp"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Font {
public:
    // DejaVu Sans (Regular) or DejaVu Sans Bold from the system fonts, read on first use; one each per process.
    // Throws FontError when the font file is missing.
    static Font& standard(FontWeight weight);

    // Reads a TrueType file by path (SDL RWops). Throws FontError. When the file is one of the standard
    // fonts as the build found it, its printable ASCII glyphs come baked by the build (unless told not
    // to); the others are baked when first laid out.
    static Font load(const std::string& path, bool useBuildBakedGlyphs = true);

    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    ~Font();

    // Vertical metrics at a font size (em) in pixels; y up, so descent is negative. To centre one line
    // on a height y, put its baseline at y - (ascent + descent) / 2.
    struct Metrics {
        float ascent = 0.f;
        float descent = 0.f;
        float lineHeight = 0.f;  // baseline to baseline
    };
    Metrics metrics(float pixelSize) const;

    // Size of the text's box: the widest line's advance width, and ascent - descent plus a line height
    // for each further line ('\n').
    Vector2 measure(std::string_view text, float pixelSize) const;

    // One glyph's quad relative to the pen start (the left end of the first baseline), y up, and its
    // corners in the atlas (v = 0 is the atlas's first row).
    struct GlyphQuad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    // Appends the quads of the text's visible glyphs; lines are aligned about x = 0 as align says.
    void layout(std::string_view text, float pixelSize, HorizontalAlign align, std::vector<GlyphQuad>& out);

    // The SDF atlas: atlasSize() texels square, one byte per texel, 128 on the glyph outline, larger
    // inside. Only its first atlasRows() rows are held (atlasPixels(), row after row); the rest are empty.
    int atlasSize() const;
    int atlasRows() const;
    const std::vector<std::uint8_t>& atlasPixels() const;
    // Grows each time glyphs are added, so the renderer knows when to upload again.
    std::uint32_t atlasRevision() const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Decodes the next UTF-8 code point at text[index] and advances index; malformed bytes give U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& index);

}  // namespace engine
