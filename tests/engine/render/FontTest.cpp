// Font metrics and layout need no GPU: the UI lays text out headless.
#include "engine/render/Font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// The sizes differ by a factor of 80 / 20 = 4, so both dimensions must too, within one percent.
// Rounding advances to whole pixels at each size could break this.
TEST(FontTest, MeasureScalesWithTheFontSize) {
    Font& font = Font::standard(FontWeight::Regular);
    const Vector2 small = font.measure("Tap to throw", 20.f);
    const Vector2 large = font.measure("Tap to throw", 80.f);
    EXPECT_GT(small.x, 0.f);
    EXPECT_NEAR(large.x, small.x * 4.f, 0.01f * large.x);
    EXPECT_NEAR(large.y, small.y * 4.f, 0.01f * large.y);
    EXPECT_GT(font.measure("Tap to throw!", 20.f).x, small.x);
    // Only the width of empty text is pinned to zero; its height is left open.
    EXPECT_EQ(font.measure("", 20.f).x, 0.f);
}

TEST(FontTest, EachFurtherLineAddsALineHeight) {
    Font& font = Font::standard(FontWeight::Bold);
    const Font::Metrics m = font.metrics(40.f);
    EXPECT_GT(m.ascent, 0.f);
    // Descent is signed and lies below the baseline, so ascent - descent adds the two distances.
    EXPECT_LT(m.descent, 0.f);
    EXPECT_GE(m.lineHeight, m.ascent - m.descent);
    const Vector2 one = font.measure("WIN", 40.f);
    const Vector2 two = font.measure("WIN\nWIN", 40.f);
    // A single line is ascent - descent high, without any line gap. The gap counts only between
    // lines, so n lines take ascent - descent + (n - 1) * lineHeight, as the next check shows for
    // n = 2.
    EXPECT_FLOAT_EQ(one.y, m.ascent - m.descent);
    EXPECT_FLOAT_EQ(two.y, one.y + m.lineHeight);
    EXPECT_FLOAT_EQ(two.x, one.x) << "the widest line";
}

TEST(FontTest, BoldIsWiderThanRegular) {
    EXPECT_GT(Font::standard(FontWeight::Bold).measure("Level complete", 30.f).x,
              Font::standard(FontWeight::Regular).measure("Level complete", 30.f).x);
}

TEST(FontTest, LayoutQuadsFollowAlignmentAndMeasure) {
    Font& font = Font::standard(FontWeight::Regular);
    const float size = 50.f;
    const std::string text = "Hoops";
    const float width = font.measure(text, size).x;
    for (HorizontalAlign align : {HorizontalAlign::Left, HorizontalAlign::Centre, HorizontalAlign::Right}) {
        // A fresh vector for each alignment keeps the count and the bounds below to this one
        // layout.
        std::vector<Font::GlyphQuad> quads;
        font.layout(text, size, align, quads);
        // One quad per byte holds because the text is ASCII without spaces; a space or a
        // multi-byte character would make the two counts differ.
        ASSERT_EQ(quads.size(), text.size());
        // Both bounds start beyond any real coordinate, so the first quad replaces them.
        float lo = 1e9f;
        float hi = -1e9f;
        for (const Font::GlyphQuad& q : quads) {
            lo = std::min(lo, q.x0);
            hi = std::max(hi, q.x1);
            EXPECT_LT(q.u0, q.u1);
            EXPECT_GT(q.v0, q.v1) << "v grows down the atlas, quads grow up";
        }
        // The text is anchored at x = 0: left starts there, centre straddles it and right ends
        // there. A width of 120 would give starts of 0, -60 and -120.
        const float start = align == HorizontalAlign::Left ? 0.f : align == HorizontalAlign::Centre ? -0.5f * width : -width;
        // The distance field pads each glyph by a few texels; the ink stays within a glyph's advance.
        const float pad = 0.2f * size;
        // At size 50 the tolerance is 10 units at either end.
        EXPECT_NEAR(lo, start, pad);
        EXPECT_NEAR(hi, start + width, pad);
    }
}

TEST(FontTest, SpacesHaveAdvanceButNoQuad) {
    Font& font = Font::standard(FontWeight::Regular);
    std::vector<Font::GlyphQuad> quads;
    font.layout("a b", 30.f, HorizontalAlign::Left, quads);
    EXPECT_EQ(quads.size(), 2u);
    // The space yields no quad but must still push the b to the right, so the text with it
    // measures wider.
    EXPECT_GT(font.measure("a b", 30.f).x, font.measure("ab", 30.f).x);
}

TEST(FontTest, LayingOutNewGlyphsGrowsTheAtlas) {
    Font& font = Font::standard(FontWeight::Regular);
    std::vector<Font::GlyphQuad> quads;
    font.layout("Q", 30.f, HorizontalAlign::Left, quads);
    // The font is reached by reference and may hold glyphs from earlier tests, so the revision is
    // read after the first Q is in place, not assumed to be some fixed number.
    const std::uint32_t before = font.atlasRevision();
    font.layout("Q", 60.f, HorizontalAlign::Left, quads);
    EXPECT_EQ(font.atlasRevision(), before) << "one bake serves every size";
    // The two bytes are one code point, U+00E9. The check that follows relies on its glyph not
    // having been placed in this font before.
    font.layout("\xC3\xA9", 30.f, HorizontalAlign::Left, quads);  // é
    EXPECT_GT(font.atlasRevision(), before);
}

// Loads the same file twice, once with glyphs baked ahead and once without, then compares quads
// and texels. The two atlases may place a glyph at different spots, so texture coordinates are
// compared only through the sizes and texels they lead to.
TEST(FontTest, GlyphsBakedByTheBuildMatchGlyphsBakedNow) {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    Font ahead = Font::load(path);
    Font now = Font::load(path, false);
    // Revision 0 straight after loading means no glyphs came with the font, which leaves nothing
    // to compare.
    if (ahead.atlasRevision() == 0) GTEST_SKIP() << "the build found no " << path << " to bake";
    EXPECT_EQ(now.atlasRevision(), 0u);
    const std::string text = "Level 12: Throw it, loop it! (3/5)";
    const std::uint32_t aheadRevision = ahead.atlasRevision();
    std::vector<Font::GlyphQuad> fromAhead;
    std::vector<Font::GlyphQuad> fromNow;
    ahead.layout(text, 40.f, HorizontalAlign::Centre, fromAhead);
    now.layout(text, 40.f, HorizontalAlign::Centre, fromNow);
    EXPECT_EQ(ahead.atlasRevision(), aheadRevision) << "ASCII text needs no baking at run time";
    // The second font started at revision 0, so a rise here proves that its glyphs were baked
    // during layout and the comparison has two different sources.
    EXPECT_GT(now.atlasRevision(), 0u);
    ASSERT_EQ(fromAhead.size(), fromNow.size());
    // This one side length converts the coordinates of both fonts and serves as the row stride for
    // both, so the comparison relies on the two atlases being equally wide.
    const int size = ahead.atlasSize();
    for (std::size_t i = 0; i < fromAhead.size(); ++i) {
        const Font::GlyphQuad& a = fromAhead[i];
        const Font::GlyphQuad& b = fromNow[i];
        EXPECT_FLOAT_EQ(a.x0, b.x0);
        EXPECT_FLOAT_EQ(a.x1, b.x1);
        EXPECT_FLOAT_EQ(a.y0, b.y0);
        EXPECT_FLOAT_EQ(a.y1, b.y1);
        // The same distance field, texel for texel, wherever each atlas keeps it.
        const int width = int(std::lround((a.u1 - a.u0) * float(size)));
        // v0 is the lower edge and v1 the upper one, and v grows downwards, so v0 - v1 is the
        // positive height.
        const int height = int(std::lround((a.v0 - a.v1) * float(size)));
        // The sizes are asserted because the texel loop walks both atlases with a single width and
        // height.
        ASSERT_EQ(width, int(std::lround((b.u1 - b.u0) * float(size))));
        ASSERT_EQ(height, int(std::lround((b.v0 - b.v1) * float(size))));
        // Texture coordinates are fractions of the atlas side: with a side of 1024, u = 0.125 is
        // texel 128. Rounding absorbs float error that truncation would turn into the texel
        // before. The top row comes from v1.
        const int ax = int(std::lround(a.u0 * float(size))), ay = int(std::lround(a.v1 * float(size)));
        const int bx = int(std::lround(b.u0 * float(size))), by = int(std::lround(b.v1 * float(size)));
        // Counting the mismatches gives one failure per glyph instead of one per texel.
        int differing = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                differing += ahead.atlasPixels()[std::size_t((ay + y) * size + ax + x)] !=
                             now.atlasPixels()[std::size_t((by + y) * size + bx + x)];
            }
        }
        EXPECT_EQ(differing, 0) << "glyph " << i << " of \"" << text << "\"";
    }
}

// The atlas keeps only the rows its shelves reach; a glyph outside them would be drawn from texels that
// were never uploaded.
struct AtlasRowsCase {
    const char* path;
    const char* text;  // laid out after the glyphs the build baked
    bool newShelves;   // the text's new glyphs need rows the atlas did not hold
};

class FontAtlasRows : public ::testing::TestWithParam<AtlasRowsCase> {};

// Each case loads its own Font, so rowsBefore reflects what came with the font and not glyphs laid
// out by other tests.
TEST_P(FontAtlasRows, EveryGlyphAndTheRowUnderItAreHeld) {
    Font font = Font::load(GetParam().path);
    const int size = font.atlasSize();
    const int rowsBefore = font.atlasRows();
    std::vector<Font::GlyphQuad> quads;
    font.layout(GetParam().text, 40.f, HorizontalAlign::Left, quads);
    // Without quads the loop over glyphs would check nothing and still pass.
    ASSERT_FALSE(quads.empty());
    const int rows = font.atlasRows();
    // A case that expects no new shelves can pass only if the loaded font already holds rows, so
    // it depends on glyphs baked ahead.
    if (GetParam().newShelves) EXPECT_GT(rows, rowsBefore);
    else EXPECT_EQ(rows, rowsBefore);
    EXPECT_LE(rows, size);
    // The buffer is size texels wide but only rows high, so a texel index is valid only for a row
    // below atlasRows().
    EXPECT_EQ(font.atlasPixels().size(), std::size_t(rows) * std::size_t(size));
    for (const Font::GlyphQuad& q : quads) {
        // A glyph on rows 10 to 29 has its v0 at row 30, and row 30 must be held as well.
        const int bottom = int(std::lround(q.v0 * float(size)));  // the first row below the glyph
        EXPECT_LT(bottom, rows) << "the row under a glyph, read by the texture's filtering, is held too";
        bool inked = false;
        const int top = int(std::lround(q.v1 * float(size)));
        const int left = int(std::lround(q.u0 * float(size))), right = int(std::lround(q.u1 * float(size)));
        // EXPECT_LT lets the test run on after a failure, so this loop has its own limit at the
        // last held row.
        for (int y = top; y < bottom && y < rows; ++y)
            for (int x = left; x < right; ++x) inked |= font.atlasPixels()[std::size_t(y * size + x)] > 0;
        EXPECT_TRUE(inked) << "a glyph's distance field is in the held rows";
        // The row below must be empty, or filtering at the glyph's lower edge would blend in
        // foreign ink.
        for (int x = left; x < right; ++x) EXPECT_EQ(font.atlasPixels()[std::size_t(bottom * size + x)], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontAtlasRows,
    ::testing::Values(
        AtlasRowsCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Hit targets: 1/2 (Level 20) gjpqy|", false},
        AtlasRowsCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "TAP TO PLAY \xC3\xA9\xC3\xA0", false},
        // Enough new glyphs for several more shelves, each taller rows of the atlas.
        AtlasRowsCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                      "\xD0\x96\xD0\x97\xD0\x98\xD0\x99\xD0\x9A\xD0\x9B\xD0\x9C\xD0\x9D\xD0\x9E\xD0\x9F"
                      "\xD0\xA0\xD0\xA1\xD0\xA2\xD0\xA3\xD0\xA4\xD0\xA5\xD0\xA6\xD0\xA7\xD0\xA8\xD0\xA9"
                      "\xCE\x91\xCE\x92\xCE\x93\xCE\x94\xCE\x95\xCE\x96\xCE\x97\xCE\x98\xCE\x99\xCE\x9A"
                      "\xCE\x9B\xCE\x9C\xCE\x9D\xCE\x9E\xCE\x9F\xCE\xA0\xCE\xA1\xCE\xA3\xCE\xA4\xCE\xA5"
                      "\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84\xC3\x85\xC3\x86\xC3\x87\xC3\x88\xC3\x89", true}));

// Passing false leaves the atlas empty, and the first glyph with an outline adds rows. The count
// then stays below the full side, because rows are held as they are needed.
TEST(FontTest, AFontWithNothingBakedHoldsNoRows) {
    Font font = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false);
    EXPECT_EQ(font.atlasRows(), 0);
    EXPECT_TRUE(font.atlasPixels().empty());
    std::vector<Font::GlyphQuad> quads;
    font.layout(" ", 40.f, HorizontalAlign::Left, quads);
    EXPECT_EQ(font.atlasRows(), 0) << "a space has no outline to place";
    font.layout("W", 40.f, HorizontalAlign::Left, quads);
    EXPECT_GT(font.atlasRows(), 0);
    EXPECT_LT(font.atlasRows(), font.atlasSize());
}

struct Utf8Case {
    // The view made from this pointer ends at the first zero byte, so a case cannot contain
    // U+0000.
    const char* text;
    std::vector<char32_t> codes;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesCodePoints) {
    const std::string_view text = GetParam().text;
    std::vector<char32_t> codes;
    // nextCodePoint moves i past the bytes it consumed, which is why the loop has no increment. It
    // must advance on malformed input too, or the loop would never end.
    for (std::size_t i = 0; i < text.size();) codes.push_back(nextCodePoint(text, i));
    EXPECT_EQ(codes, GetParam().codes);
}

// The first four cases cover sequences of one to four bytes: E2 82 AC gives 0x2000 + 0x80 + 0x2C =
// 0x20AC. That literal is split before the 1 because a hex escape would swallow the digit. In the
// rest, a bad or cut-off sequence yields one U+FFFD, and the plain byte that broke it is decoded
// on its own.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test,
                         ::testing::Values(Utf8Case{"Ab", {U'A', U'b'}},
                                           Utf8Case{"\xC3\xA9", {0xE9}},
                                           Utf8Case{"\xE2\x82\xAC" "1", {0x20AC, U'1'}},
                                           Utf8Case{"\xF0\x9F\x8F\x80", {0x1F3C0}},
                                           Utf8Case{"\xFFx", {0xFFFD, U'x'}},
                                           Utf8Case{"\xC3", {0xFFFD}},
                                           Utf8Case{"\xE2(x", {0xFFFD, U'(', U'x'}}));

}  // namespace
}  // namespace engine
