// How the font's distance-field glyphs are baked, shared by the font and by the build step that bakes the
// printable ASCII glyphs of the standard fonts ahead of time (so the first frame need not bake them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct stbtt_fontinfo;

namespace engine::render_detail {

// Glyphs are baked at this em size in atlas texels; the distance field reaches kSdfPadding texels
// either side of the outline, which is what lets a small atlas draw large, smooth text.
constexpr float kBakeEm = 32.f;
constexpr int kSdfPadding = 4;
constexpr unsigned char kOnEdge = 128;
constexpr float kPixelDistanceScale = float(kOnEdge) / float(kSdfPadding);

// The code points baked ahead of time: printable ASCII, which is all the game's own text uses.
constexpr char32_t kFirstBakedCode = 32;
constexpr char32_t kLastBakedCode = 126;

// Identifies a font file's bytes, so that glyphs baked from one file are never used with another.
std::uint64_t fontFingerprint(std::span<const unsigned char> data);

// One glyph baked ahead of time: its bitmap is width x height bytes at `offset` in the table's pixels.
struct BakedGlyph {
    std::uint32_t code;
    std::int16_t width, height, offsetX, offsetY;
    std::uint32_t offset;
};

struct BakedGlyphTable {
    std::uint64_t fingerprint = 0;  // of the font file the glyphs came from
    std::span<const BakedGlyph> glyphs;
    const unsigned char* pixels = nullptr;
};

// The tables the build made for DejaVu Sans (regular, bold); empty when the fonts were not there at build time.
BakedGlyphTable bakedGlyphs(bool bold);

}  // namespace engine::render_detail
