// The draw list: what the UI hands the renderer, in screen pixels and draw order.
#include "UiFixture.hpp"

namespace uitest {
namespace {

// Collects the current frame's draw list and gives typed access to its items. at() and std::get
// throw on a missing item or one of the other kind, so a wrong order fails the test instead of
// being misread.
class DrawTest : public UiFixture {
protected:
    UiDrawList draws() {
        UiDrawList list;
        collectUiDraws(list);
        return list;
    }
    static const UiRectDraw& rectItem(const UiDrawList& list, size_t i) { return std::get<UiRectDraw>(list.items.at(i)); }
    static const UiTextDraw& textItem(const UiDrawList& list, size_t i) { return std::get<UiTextDraw>(list.items.at(i)); }
};

TEST_F(DrawTest, ItemsComeInDrawOrderInScreenPixels) {
    input().setScreenSize(540, 960);  // scale 0.5
    SceneObject& canvas = makeCanvas();
    SceneObject& panel = box("Panel", canvas, {540.f, 960.f}, {400.f, 200.f});
    Image& bg = panel.addComponent<Image>();
    bg.setColor({0.2f, 0.4f, 0.6f, 1.f});
    bg.setCornerRadius(40.f);
    bg.setSprite("button");
    SceneObject& label = stretch("Label", panel);
    Text& text = label.addComponent<Text>();
    text.setText("Start");
    text.setBold(true);
    SceneObject& later = box("Later", canvas, {100.f, 100.f}, {50.f, 50.f});
    later.addComponent<Image>();

    const UiDrawList list = draws();
    ASSERT_EQ(list.size(), 3u);
    const UiRectDraw& r = rectItem(list, 0);
    // Positions name the centre: 540 - 200 = 340 and 960 - 100 = 860 in reference units, halved to
    // 170 and 430. The size 400 by 200 halves to 200 by 100.
    expectRect(r.rect, {170.f, 430.f, 200.f, 100.f});
    EXPECT_EQ(r.color, (Color{0.2f, 0.4f, 0.6f, 1.f}));
    // Lengths scale with the canvas too: 40 becomes 20.
    EXPECT_FLOAT_EQ(r.cornerRadius, 20.f);
    EXPECT_EQ(r.sprite, "button");
    EXPECT_FLOAT_EQ(r.alpha, 1.f);
    EXPECT_FALSE(r.clip.has_value());
    const UiTextDraw& t = textItem(list, 1);
    EXPECT_EQ(t.text, "Start");
    EXPECT_TRUE(t.bold);
    EXPECT_FLOAT_EQ(t.pixelSize, 18.f);  // 36 reference pixels at half scale
    // The label is stretched over the panel, so its box equals the panel's rectangle.
    expectRect(t.box, {170.f, 430.f, 200.f, 100.f});
    // The lower left corner is 100 - 25 = 75, halved to 37.5. It comes last because it follows the
    // panel and the panel's children in the tree.
    expectRect(rectItem(list, 2).rect, {37.5f, 37.5f, 25.f, 25.f});
}

TEST_F(DrawTest, CanvasGroupAlphaMultipliesDownTheTree) {
    SceneObject& canvas = makeCanvas();
    SceneObject& win = stretch("WinScreen", canvas);
    SceneObject& panel = stretch("Panel", win);
    SceneObject& own = stretch("Own", panel);
    win.addComponent<Image>();
    panel.addComponent<Image>();
    own.addComponent<Image>();
    CanvasGroup& outer = win.addComponent<CanvasGroup>();
    CanvasGroup& inner = panel.addComponent<CanvasGroup>();
    outer.setAlpha(0.5f);
    inner.setAlpha(0.5f);
    UiDrawList list = draws();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FLOAT_EQ(rectItem(list, 0).alpha, 0.5f);
    // Both groups apply: 0.5 * 0.5 = 0.25. Own has no group yet and takes over the same product.
    EXPECT_FLOAT_EQ(rectItem(list, 1).alpha, 0.25f);
    EXPECT_FLOAT_EQ(rectItem(list, 2).alpha, 0.25f);
    // Starts the product afresh at this object, so neither of the two halves above counts and the
    // alpha is 1.
    own.addComponent<CanvasGroup>().setIgnoreParentGroups(true);
    list = draws();
    EXPECT_FLOAT_EQ(rectItem(list, 2).alpha, 1.f);
    // A fully faded screen draws nothing (it still catches the pointer, as it blocks raycasts).
    outer.setAlpha(0.f);
    list = draws();
    // Only Own is left, now at index 0: it ignores the faded group above it, while the items of
    // WinScreen and Panel are dropped from the list rather than drawn with alpha 0.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(rectItem(list, 0).alpha, 1.f);
    EXPECT_NE(raycastUi({10.f, 10.f}), nullptr);
}

TEST_F(DrawTest, InactiveScreensAndCanvasesDrawNothing) {
    SceneObject& canvas = makeCanvas();
    SceneObject& menu = stretch("Menu", canvas);
    SceneObject& game = stretch("Game", canvas);
    menu.addComponent<Image>();
    game.addComponent<Image>().setColor({1.f, 0.f, 0.f, 1.f});
    menu.setActive(false);
    UiDrawList list = draws();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(rectItem(list, 0).color, (Color{1.f, 0.f, 0.f, 1.f}));
    // Two separate ways to silence a canvas are tried, disabling its component and deactivating
    // its object. The first is undone before the second, so that each is tested alone.
    canvas.getComponent<Canvas>()->setEnabled(false);
    EXPECT_TRUE(draws().empty());
    canvas.getComponent<Canvas>()->setEnabled(true);
    canvas.setActive(false);
    EXPECT_TRUE(draws().empty());
}

// The canvas with order 10 is made first and still draws last, on top, so the sort order decides
// and not the order of creation.
TEST_F(DrawTest, CanvasesDrawInSortOrder) {
    SceneObject& hud = makeCanvas("Hud", 10);
    SceneObject& back = makeCanvas("Back", 0);
    stretch("HudPanel", hud).addComponent<Image>().setColor({0.f, 1.f, 0.f, 1.f});
    stretch("BackPanel", back).addComponent<Image>().setColor({0.f, 0.f, 1.f, 1.f});
    const UiDrawList list = draws();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(rectItem(list, 0).color, (Color{0.f, 0.f, 1.f, 1.f}));
    EXPECT_EQ(rectItem(list, 1).color, (Color{0.f, 1.f, 0.f, 1.f}));
}

TEST_F(DrawTest, ARectMaskClipsItsDescendants) {
    SceneObject& canvas = makeCanvas();
    SceneObject& viewport = box("Viewport", canvas, {540.f, 960.f}, {200.f, 200.f});
    viewport.addComponent<Image>();
    viewport.addComponent<RectMask>();
    box("Content", viewport, {100.f, 100.f}, {600.f, 600.f}).addComponent<Image>();
    const UiDrawList list = draws();
    ASSERT_EQ(list.size(), 2u);
    // The mask leaves the image on its own object unclipped and applies only below it.
    EXPECT_FALSE(rectItem(list, 0).clip.has_value());
    ASSERT_TRUE(rectItem(list, 1).clip.has_value());
    // The clip is the viewport's rectangle, 540 - 100 = 440 and 960 - 100 = 860, and not the
    // larger content's.
    expectRect(*rectItem(list, 1).clip, {440.f, 860.f, 200.f, 200.f});
}

// Text placement with the default measurer (0.55 em per character, 1.2 em per line): the position is
// the first baseline's anchor, 0.9 em below the text block's top.
struct AlignCase {
    TextAlign align;
    TextVerticalAlign vertical;
    Vector2 expected;
};

class TextAlignment : public DrawTest, public ::testing::WithParamInterface<AlignCase> {};

// The label covers 100 to 600 across and 100 to 400 up, with y growing upwards. At size 40 the
// baseline lies 0.9 * 40 = 36 below the top of the 48 high block. Top: 400 - 36 = 364. Middle: the
// block's top is 250 + 24 = 274, less 36 is 238. Bottom: the top is 100 + 48 = 148, less 36 is
// 112. The x is the anchor for the alignment, so 100, 350 and 600 do not depend on the text's
// width.
TEST_P(TextAlignment, PutsTheBaselineWhereTheAlignmentSays) {
    const AlignCase& c = GetParam();
    SceneObject& canvas = makeCanvas();
    SceneObject& label = element("Label", canvas, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f}, {500.f, 300.f});
    Text& text = label.addComponent<Text>();
    text.setText("Loop: 1/3");  // 9 characters: 9 * 0.55 * 40 = 198 wide, 48 high
    text.setFontSize(40.f);
    text.setAlign(c.align);
    text.setVerticalAlign(c.vertical);
    const UiDrawList list = draws();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(textItem(list, 0).position.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(textItem(list, 0).position.y, c.expected.y, 1e-3f);
    EXPECT_EQ(textItem(list, 0).align, c.align);
}

INSTANTIATE_TEST_SUITE_P(Table, TextAlignment,
                         ::testing::Values(AlignCase{TextAlign::Left, TextVerticalAlign::Top, {100.f, 364.f}},
                                           AlignCase{TextAlign::Centre, TextVerticalAlign::Middle, {350.f, 238.f}},
                                           AlignCase{TextAlign::Right, TextVerticalAlign::Bottom, {600.f, 112.f}}));

TEST_F(DrawTest, AutoSizeShrinksTextToFitThroughTheInjectedMeasurer) {
    int calls = 0;
    // Round numbers in place of the default estimate make the fitted size easy to work out, and
    // the counter shows that the replacement was really used.
    setTextMeasurer([&](std::string_view s, float px, bool) {
        ++calls;
        return Vector2{px * static_cast<float>(s.size()), px};  // 1 em per character
    });
    SceneObject& canvas = makeCanvas();
    SceneObject& label = element("Label", canvas, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {300.f, 100.f});
    Text& text = label.addComponent<Text>();
    text.setText("ABCDEFGHIJ");  // 10 em: 600 pixels wide at 60
    text.setFontSize(60.f);
    EXPECT_FLOAT_EQ(textItem(draws(), 0).pixelSize, 60.f);  // overflows without auto-size
    text.setAutoSize(true);
    // Ten characters at 1 em each must fit 300 pixels, so the size drops to 300 / 10 = 30. The
    // height of 100 is no limit here.
    EXPECT_FLOAT_EQ(textItem(draws(), 0).pixelSize, 30.f);
    text.setMinFontSize(40.f);
    // The minimum wins over fitting: at 40 the text is 400 wide and overflows the box again.
    EXPECT_FLOAT_EQ(textItem(draws(), 0).pixelSize, 40.f);
    EXPECT_GT(calls, 0);
}

TEST_F(DrawTest, DefaultMeasureCountsCharactersNotBytes) {
    // The width is that of the longest line, 4 * 0.55 * 10 = 22, and the height is two lines of
    // 12. The line break itself adds no width.
    EXPECT_EQ(estimateTextSize("ab\nabcd", 10.f, false), (Vector2{22.f, 24.f}));
    // Five bytes but three characters, as each accented letter takes two bytes in UTF-8: 3 * 5.5 =
    // 16.5. Counting bytes would give 27.5.
    EXPECT_EQ(estimateTextSize("\xC3\xA9t\xC3\xA9", 10.f, false), (Vector2{16.5f, 12.f}));  // "été"
}

}  // namespace
}  // namespace uitest
