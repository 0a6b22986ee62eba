// Font metrics and layout need no GPU: the UI lays text out headless.
#include "engine/render/Font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

TEST(FontTest, MeasureScalesWithTheFontSize) {
    Font& font = Font::standard(FontWeight::Regular);
    const Vector2 small = font.measure("Tap to throw", 20.f);
    const Vector2 large = font.measure("Tap to throw", 80.f);
    EXPECT_GT(small.x, 0.f);
    EXPECT_NEAR(large.x, small.x * 4.f, 0.01f * large.x);
    EXPECT_NEAR(large.y, small.y * 4.f, 0.01f * large.y);
    EXPECT_GT(font.measure("Tap to throw!", 20.f).x, small.x);
    EXPECT_EQ(font.measure("", 20.f).x, 0.f);
}

TEST(FontTest, EachFurtherLineAddsALineHeight) {
    Font& font = Font::standard(FontWeight::Bold);
    const Font::Metrics m = font.metrics(40.f);
    EXPECT_GT(m.ascent, 0.f);
    EXPECT_LT(m.descent, 0.f);
    EXPECT_GE(m.lineHeight, m.ascent - m.descent);
    const Vector2 one = font.measure("WIN", 40.f);
    const Vector2 two = font.measure("WIN\nWIN", 40.f);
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
        std::vector<Font::GlyphQuad> quads;
        font.layout(text, size, align, quads);
        ASSERT_EQ(quads.size(), text.size());
        float lo = 1e9f;
        float hi = -1e9f;
        for (const Font::GlyphQuad& q : quads) {
            lo = std::min(lo, q.x0);
            hi = std::max(hi, q.x1);
            EXPECT_LT(q.u0, q.u1);
            EXPECT_GT(q.v0, q.v1) << "v grows down the atlas, quads grow up";
        }
        const float start = align == HorizontalAlign::Left ? 0.f : align == HorizontalAlign::Centre ? -0.5f * width : -width;
        // The distance field pads each glyph by a few texels; the ink stays within a glyph's advance.
        const float pad = 0.2f * size;
        EXPECT_NEAR(lo, start, pad);
        EXPECT_NEAR(hi, start + width, pad);
    }
}

TEST(FontTest, SpacesHaveAdvanceButNoQuad) {
    Font& font = Font::standard(FontWeight::Regular);
    std::vector<Font::GlyphQuad> quads;
    font.layout("a b", 30.f, HorizontalAlign::Left, quads);
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_GT(font.measure("a b", 30.f).x, font.measure("ab", 30.f).x);
}

TEST(FontTest, LayingOutNewGlyphsGrowsTheAtlas) {
    Font& font = Font::standard(FontWeight::Regular);
    std::vector<Font::GlyphQuad> quads;
    font.layout("Q", 30.f, HorizontalAlign::Left, quads);
    const std::uint32_t before = font.atlasRevision();
    font.layout("Q", 60.f, HorizontalAlign::Left, quads);
    EXPECT_EQ(font.atlasRevision(), before) << "one bake serves every size";
    font.layout("\xC3\xA9", 30.f, HorizontalAlign::Left, quads);  // é
    EXPECT_GT(font.atlasRevision(), before);
}

TEST(FontTest, GlyphsBakedByTheBuildMatchGlyphsBakedNow) {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    Font ahead = Font::load(path);
    Font now = Font::load(path, false);
    if (ahead.atlasRevision() == 0) GTEST_SKIP() << "the build found no " << path << " to bake";
    EXPECT_EQ(now.atlasRevision(), 0u);
    const std::string text = "Level 12: Throw it, loop it! (3/5)";
    const std::uint32_t aheadRevision = ahead.atlasRevision();
    std::vector<Font::GlyphQuad> fromAhead;
    std::vector<Font::GlyphQuad> fromNow;
    ahead.layout(text, 40.f, HorizontalAlign::Centre, fromAhead);
    now.layout(text, 40.f, HorizontalAlign::Centre, fromNow);
    EXPECT_EQ(ahead.atlasRevision(), aheadRevision) << "ASCII text needs no baking at run time";
    EXPECT_GT(now.atlasRevision(), 0u);
    ASSERT_EQ(fromAhead.size(), fromNow.size());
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
        const int height = int(std::lround((a.v0 - a.v1) * float(size)));
        ASSERT_EQ(width, int(std::lround((b.u1 - b.u0) * float(size))));
        ASSERT_EQ(height, int(std::lround((b.v0 - b.v1) * float(size))));
        const int ax = int(std::lround(a.u0 * float(size))), ay = int(std::lround(a.v1 * float(size)));
        const int bx = int(std::lround(b.u0 * float(size))), by = int(std::lround(b.v1 * float(size)));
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

struct Utf8Case {
    const char* text;
    std::vector<char32_t> codes;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesCodePoints) {
    const std::string_view text = GetParam().text;
    std::vector<char32_t> codes;
    for (std::size_t i = 0; i < text.size();) codes.push_back(nextCodePoint(text, i));
    EXPECT_EQ(codes, GetParam().codes);
}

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
