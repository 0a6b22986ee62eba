/*
 * Text goes through one path here: bytes are decoded to code points, each code point is looked up
 * in a per-font glyph cache, and layout turns the cached entries into quads. Measuring needs only
 * advances and kerning, so it leaves the atlas alone, while layout bakes a missing glyph on the
 * way and may grow the atlas and raise its revision. Pixels and revision are therefore to be read
 * after the layout calls whose quads will be drawn. A glyph keeps its atlas place once it has one,
 * so quads from earlier layouts stay valid.
 */
#include "engine/render/Font.hpp"

#include "engine/platform/CheckedFile.hpp"
#include "engine/render/GlyphBake.hpp"

#include <SDL.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace engine {

namespace {

using render_detail::kBakeEm;
using render_detail::kOnEdge;
using render_detail::kPixelDistanceScale;
using render_detail::kSdfPadding;

constexpr int kAtlasSize = 1024;
// The atlas holds only the rows its shelves reach, grown this many rows at a time: the ASCII glyphs fill
// about a fifth of it, and a full one would cost a megabyte a weight here and again in the texture.
constexpr int kAtlasRowStep = 64;

constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Throws rather than returning an empty buffer, because load hands the bytes straight to
// stb_truetype, which is given no length to check against.
std::vector<unsigned char> readFile(const std::string& path) {
    std::string error;
    const std::optional<std::string> bytes = readCheckedFile(path, fileLimits::kFont, &error);
    if (!bytes) throw FontError("Font: " + error);
    if (bytes->empty()) throw FontError("Font: " + path + ": the file is empty");
    return std::vector<unsigned char>(bytes->begin(), bytes->end());
}

}  // namespace

// The caller must pass index < text.size(). Each call moves index forward by at least one byte, so
// loops over a line need no step of their own. Example: bytes C3 A9 give lead bits 3, then (3 <<
// 6) | 0x29 = 0xE9.
char32_t nextCodePoint(std::string_view text, std::size_t& index) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    int length = 1;
    char32_t code = 0xFFFD;
    if (lead < 0x80) {
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        // A stray continuation byte (0x80 to 0xBF) or 0xF8 and above cannot start a sequence, so
        // just this byte is skipped.
        ++index;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text uses up all that is left and yields a single
    // replacement character.
    if (index + std::size_t(length) > text.size()) {
        index = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(index + std::size_t(k));
        if ((next & 0xC0) != 0x80) {
            // Stops on the offending byte instead of after it, so that byte is decoded next as a
            // lead of its own: C3 41 gives U+FFFD, then 'A'.
            index += std::size_t(k);
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    index += std::size_t(length);
    return code;
}

struct Font::Impl {
    // An entry starts with metrics only; baked is set once baking has been tried, and visible only
    // if a bitmap reached the atlas. The atlas fields mean something only while visible is true.
    struct Glyph {
        int index = 0;            // glyph index in the font
        float advance = 0.f;      // font units
        bool baked = false;
        bool visible = false;     // has an outline in the atlas
        int atlasX = 0, atlasY = 0, width = 0, height = 0;  // atlas texels
        int offsetX = 0, offsetY = 0;  // bake texels from the pen to the bitmap's top-left, y down
    };

    std::string path;
    // stb_truetype keeps a pointer into these bytes inside info, so they must stay unchanged for
    // as long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    // Mutable because const measuring adds entries too. References to entries survive later
    // insertions, as unordered_map guarantees, so layout can hold one while baking.
    mutable std::unordered_map<char32_t, Glyph> glyphs;

    std::vector<std::uint8_t> atlas;
    std::uint32_t revision = 0;
    // The next free spot on the current shelf, and the tallest glyph on that shelf so far.
    // Starting at 1 leaves an empty border column and row.
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    bool atlasFullReported = false;

    float scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, pixelSize); }

    Glyph& glyph(char32_t code) const {
        auto found = glyphs.find(code);
        if (found != glyphs.end()) return found->second;
        Glyph g;
        // A code point the font lacks gets index 0, the font's missing-glyph shape, and is laid
        // out like any other.
        g.index = stbtt_FindGlyphIndex(&info, int(code));
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, g.index, &advance, &bearing);
        g.advance = float(advance);
        return glyphs.emplace(code, g).first->second;
    }

    void bake(Glyph& g) {
        // Set before the outcome is known, so a space or a glyph that finds no room is not baked
        // again on every layout.
        g.baked = true;
        int width = 0;
        int height = 0;
        int offsetX = 0;
        int offsetY = 0;
        // With these constants the value falls by 128 / 4 = 32 per texel outside the outline,
        // reaching 0 at the edge of the padding.
        unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale(kBakeEm), g.index, kSdfPadding, kOnEdge,
                                               kPixelDistanceScale, &width, &height, &offsetX, &offsetY);
        if (sdf == nullptr) return;  // a space: nothing to draw
        place(g, sdf, width, height, offsetX, offsetY);
        stbtt_FreeSDF(sdf, nullptr);
    }

    // The glyphs the build baked from this very font file go into the atlas at once, in code order.
    void placeBuildBakedGlyphs() {
        const std::uint64_t fingerprint = render_detail::fontFingerprint(data);
        render_detail::BakedGlyphTable table = render_detail::bakedGlyphs(false);
        // The regular table is tried first, then the bold one; if neither fingerprint matches,
        // nothing is placed and glyphs are baked on demand.
        if (table.fingerprint != fingerprint) table = render_detail::bakedGlyphs(true);
        if (table.glyphs.empty() || table.fingerprint != fingerprint) return;
        for (const render_detail::BakedGlyph& baked : table.glyphs) {
            Glyph& g = glyph(baked.code);
            g.baked = true;
            // A zero width marks a glyph without a bitmap, such as the space: it counts as baked
            // but stays invisible.
            if (baked.width > 0) {
                place(g, table.pixels + baked.offset, baked.width, baked.height, baked.offsetX, baked.offsetY);
            }
        }
    }

    // Copies a baked distance field onto the atlas's shelves.
    void place(Glyph& g, const unsigned char* sdf, int width, int height, int offsetX, int offsetY) {
        // Starts a new shelf below the tallest glyph of this one. Example: at shelfX 1000 a glyph
        // 30 wide needs 1031 > 1024, so with shelfY 1 and shelfHeight 40 it goes to x 1, y 42.
        if (shelfX + width + 1 > kAtlasSize) {
            shelfX = 1;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        if (shelfY + height + 1 > kAtlasSize) {
            if (!atlasFullReported) {
                SDL_Log("Font %s: glyph atlas is full; further glyphs are not drawn", path.c_str());
                atlasFullReported = true;
            }
            // The glyph stays invisible, yet layout still moves the pen by its advance, so the
            // spacing of the text holds.
            return;
        }
        // One empty row under the glyph too, which the texture's filtering reads at its bottom edge.
        const int rows = std::min(kAtlasSize, (shelfY + height + 1 + kAtlasRowStep - 1) / kAtlasRowStep * kAtlasRowStep);
        // Rows are rounded up to whole steps: shelfY 42 and height 40 need 83 rows, which gives
        // 128. Since the row width is fixed, resizing appends zeroed rows and leaves existing
        // texels at their coordinates.
        if (atlas.size() < std::size_t(rows) * kAtlasSize) atlas.resize(std::size_t(rows) * kAtlasSize, 0);
        for (int row = 0; row < height; ++row) {
            std::copy_n(sdf + row * width, width,
                        atlas.begin() + std::ptrdiff_t((shelfY + row) * kAtlasSize + shelfX));
        }
        g.visible = true;
        g.atlasX = shelfX;
        g.atlasY = shelfY;
        g.width = width;
        g.height = height;
        g.offsetX = offsetX;
        g.offsetY = offsetY;
        // The one-texel gap keeps filtering from picking up the neighbouring glyph.
        shelfX += width + 1;
        shelfHeight = std::max(shelfHeight, height);
        ++revision;
    }

    // A left index of 0 stands for the start of a line, and equally for a missing glyph; neither
    // is kerned.
    float kerning(int left, int right) const {
        return left == 0 ? 0.f : float(stbtt_GetGlyphKernAdvance(&info, left, right));
    }

    // Advance width of one line in font units.
    float lineUnits(std::string_view line) const {
        float width = 0.f;
        int previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph& g = glyph(nextCodePoint(line, i));
            width += kerning(previous, g.index) + g.advance;
            previous = g.index;
        }
        return width;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moves and the destructor are defaulted here because unique_ptr needs the complete Impl to
// delete it.
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

Font Font::load(const std::string& path, bool useBuildBakedGlyphs) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->data = readFile(path);
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    // The bytes must already sit in impl->data, since info will point there; glyph lookups and
    // metrics work only after this succeeds.
    if (offset < 0 || stbtt_InitFont(&impl->info, impl->data.data(), offset) == 0) {
        throw FontError("Font: " + path + " is not a TrueType font stb_truetype can read");
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    if (useBuildBakedGlyphs) impl->placeBuildBakedGlyphs();
    return Font(std::move(impl));
}

Font& Font::standard(FontWeight weight) {
    static std::mutex mutex;
    static std::unique_ptr<Font> regular;
    static std::unique_ptr<Font> bold;
    // Guards creation only; the lock is gone once the reference is returned. If load throws, the
    // pointer stays null and the next call tries again.
    const std::lock_guard lock(mutex);
    std::unique_ptr<Font>& font = weight == FontWeight::Bold ? bold : regular;
    if (!font) font = std::make_unique<Font>(load(weight == FontWeight::Bold ? kBoldPath : kRegularPath));
    return *font;
}

Font::Metrics Font::metrics(float pixelSize) const {
    const float s = impl_->scale(pixelSize);
    return {float(impl_->ascent) * s, float(impl_->descent) * s,
            float(impl_->ascent - impl_->descent + impl_->lineGap) * s};
}

// Empty text counts as one line of zero width, and a trailing newline adds a further empty line to
// the height.
Vector2 Font::measure(std::string_view text, float pixelSize) const {
    const Metrics m = metrics(pixelSize);
    float widest = 0.f;
    int lines = 1;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        widest = std::max(widest, impl_->lineUnits(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) break;
        ++lines;
        start = end + 1;
    }
    return {widest * impl_->scale(pixelSize), m.ascent - m.descent + float(lines - 1) * m.lineHeight};
}

void Font::layout(std::string_view text, float pixelSize, HorizontalAlign align, std::vector<GlyphQuad>& out) {
    Impl& f = *impl_;
    const float unitScale = f.scale(pixelSize);
    const float texelScale = pixelSize / kBakeEm;  // screen units per atlas texel
    const float lineHeight = metrics(pixelSize).lineHeight;
    // Divides by the full atlas size, not by the rows held, so texture coordinates already handed
    // out stay right when rows are added.
    const float inverseAtlas = 1.f / float(kAtlasSize);
    float baseline = 0.f;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        float pen = 0.f;
        if (align != HorizontalAlign::Left) {
            // Kerning and advances are summed just as in the loop below, so centred and
            // right-aligned lines end where the pen does.
            const float width = f.lineUnits(line) * unitScale;
            pen = align == HorizontalAlign::Centre ? -0.5f * width : -width;
        }
        int previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            Impl::Glyph& g = f.glyph(nextCodePoint(line, i));
            pen += f.kerning(previous, g.index) * unitScale;
            previous = g.index;
            if (!g.baked) f.bake(g);
            if (g.visible) {
                GlyphQuad q;
                q.x0 = pen + float(g.offsetX) * texelScale;
                q.x1 = q.x0 + float(g.width) * texelScale;
                // Flips the bitmap's y-down offset to y up. Example: at 16 pixels texelScale is
                // 0.5, so offsetY -28 and height 32 give y1 = 14 and y0 = -2 on the first
                // baseline.
                q.y1 = baseline - float(g.offsetY) * texelScale;
                q.y0 = q.y1 - float(g.height) * texelScale;
                q.u0 = float(g.atlasX) * inverseAtlas;
                q.u1 = float(g.atlasX + g.width) * inverseAtlas;
                q.v0 = float(g.atlasY + g.height) * inverseAtlas;  // bottom edge of the bitmap
                q.v1 = float(g.atlasY) * inverseAtlas;             // top edge
                out.push_back(q);
            }
            pen += g.advance * unitScale;
        }
        if (end == std::string_view::npos) break;
        baseline -= lineHeight;
        start = end + 1;
    }
}

int Font::atlasSize() const { return kAtlasSize; }
// Zero until the first glyph with a bitmap is placed.
int Font::atlasRows() const { return int(impl_->atlas.size() / kAtlasSize); }
// Refers to the live buffer, which a later layout may reallocate, so pointers into it must not be
// kept across one.
const std::vector<std::uint8_t>& Font::atlasPixels() const { return impl_->atlas; }
std::uint32_t Font::atlasRevision() const { return impl_->revision; }

}  // namespace engine
