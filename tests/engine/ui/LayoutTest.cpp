// Layout against the 1080 x 1920 reference: anchors, pivots, sizes, screen sizes and resizes, and the
// transform as the truth for where an element's pivot is.
#include "UiFixture.hpp"

namespace uitest {
namespace {

// Places elements by anchors, pivot and size on a 1080 x 1920 reference canvas and compares their
// rectangles in screen pixels, with y growing upwards. The parameterised layout suite checks one
// tree against formulas in screen width, height and scale, once with the screen size set before
// the canvas exists and once with a resize afterwards. The other tests move the transform or
// change anchors, pivot and size, and check what stays put.
struct ScreenCase {
    const char* name;
    int width;
    int height;
    float match;  // Canvas::matchWidthOrHeight
    float scale;  // screen pixels per reference pixel
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name; it must
// share the struct's namespace to be found.
std::ostream& operator<<(std::ostream& os, const ScreenCase& c) { return os << c.name; }

class LayoutAtScreen : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    struct Tree {
        SceneObject* canvas;
        SceneObject* full;
        SceneObject* inset;
        SceneObject* topRight;
        SceneObject* bottomLeft;
        SceneObject* centre;
        SceneObject* topBar;
        SceneObject* nested;
    };

    Tree build(float match) {
        Tree t{};
        t.canvas = &makeCanvas();
        t.canvas->getComponent<Canvas>()->setMatchWidthOrHeight(match);
        t.full = &stretch("Full", *t.canvas);
        // With anchors on opposite corners the size delta is added to the parent's size: -100
        // leaves margins of 50 left and right, -60 margins of 30 above and below.
        t.inset = &element("Inset", *t.canvas, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-100.f, -60.f});
        t.topRight = &element("TopRight", *t.canvas, {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-20.f, -30.f}, {200.f, 100.f});
        t.bottomLeft = &element("BottomLeft", *t.canvas, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {10.f, 20.f}, {100.f, 50.f});
        t.centre = &element("Centre", *t.canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 300.f}, {400.f, 160.f});
        t.topBar = &element("TopBar", *t.canvas, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -40.f}, {-40.f, 120.f});
        t.nested = &element("Nested", *t.topRight, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-20.f, -20.f});
        return t;
    }

    // Offsets and sizes in reference units are multiplied by the scale, while w and h are already
    // pixels. At 540 x 960 and scale 0.5, TopRight starts at x = 540 - 110 = 430 and y = 960 - 65
    // = 895 and measures 100 x 50.
    static void expectLayout(const Tree& t, float w, float h, float s) {
        SCOPED_TRACE(::testing::Message() << "screen " << w << " x " << h << ", scale " << s);
        EXPECT_NEAR(t.canvas->getComponent<Canvas>()->scaleFactor(), s, 1e-4f);
        expectRect(rectOf(*t.full), {0.f, 0.f, w, h});
        expectRect(rectOf(*t.inset), {50.f * s, 30.f * s, w - 100.f * s, h - 60.f * s});
        expectRect(rectOf(*t.topRight), {w - 220.f * s, h - 130.f * s, 200.f * s, 100.f * s});
        expectRect(rectOf(*t.bottomLeft), {10.f * s, 20.f * s, 100.f * s, 50.f * s});
        expectRect(rectOf(*t.centre), {w / 2 - 200.f * s, h / 2 + 220.f * s, 400.f * s, 160.f * s});
        expectRect(rectOf(*t.topBar), {20.f * s, h - 160.f * s, w - 40.f * s, 120.f * s});
        expectRect(rectOf(*t.nested), {w - 210.f * s, h - 120.f * s, 180.f * s, 80.f * s});
    }
};

TEST_P(LayoutAtScreen, AnchorsPlaceElementsOnTheScreen) {
    const ScreenCase& c = GetParam();
    input().setScreenSize(c.width, c.height);
    const Tree t = build(c.match);
    expectLayout(t, float(c.width), float(c.height), c.scale);
}

TEST_P(LayoutAtScreen, AResizeKeepsTheAnchoredPositions) {
    const ScreenCase& c = GetParam();
    const Tree t = build(c.match);
    // At the reference size the width and height ratios are both 1, so the scale is 1 whatever
    // match the case uses.
    expectLayout(t, 1080.f, 1920.f, 1.f);
    input().setScreenSize(c.width, c.height);
    expectLayout(t, float(c.width), float(c.height), c.scale);
    EXPECT_EQ(t.topRight->getComponent<UiRect>()->anchoredPosition(), (Vector2{-20.f, -30.f}));
    EXPECT_EQ(t.centre->getComponent<UiRect>()->anchoredPosition(), (Vector2{0.f, 300.f}));
}

// WideMatchHeight would scale by 1440 / 1080 = 1.33 if it matched the width. BlendHalfWay has
// ratios 2 and 1, and its expected scale is their geometric mean, the square root of 2, not the
// average 1.5.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutAtScreen,
                         ::testing::Values(ScreenCase{"Reference", 1080, 1920, 0.f, 1.f},
                                           ScreenCase{"HalfSize", 540, 960, 0.f, 0.5f},
                                           ScreenCase{"TallPhoneMatchWidth", 1080, 2400, 0.f, 1.f},
                                           ScreenCase{"WideMatchHeight", 1440, 1920, 1.f, 1.f},
                                           ScreenCase{"BlendHalfWay", 2160, 1920, 0.5f, 1.41421356f}),
                         CaseName{});

// The aim knob: code puts it under the finger by setting its world position in screen pixels.
class KnobPlacement : public UiFixture, public ::testing::WithParamInterface<Vector2> {};

TEST_P(KnobPlacement, SettingTheWorldPositionPutsThePivotOnThatPixel) {
    const Vector2 pivot = GetParam();
    input().setScreenSize(540, 960);
    SceneObject& canvas = makeCanvas();
    // The game screen is inset and its own pivot is off-centre, so nothing lines up by accident.
    SceneObject& screen = element("GameScreen", canvas, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {30.f, 50.f}, {-100.f, -200.f});
    SceneObject& knob = element("Knob", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, pivot, {0.f, 0.f}, {160.f, 160.f});

    knob.transform().setPosition({123.f, 456.f, 0.f});
    const ScreenRect r = rectOf(knob);
    // The pivot's pixel is the lower left corner plus the pivot's share of the size. The knob is
    // 80 pixels wide here, so pivot (0, 1) gives a rectangle at (123, 376).
    EXPECT_NEAR(r.x + pivot.x * r.width, 123.f, 1e-3f);
    EXPECT_NEAR(r.y + pivot.y * r.height, 456.f, 1e-3f);
    EXPECT_NEAR(r.width, 80.f, 1e-3f);

    // The anchored position reads back the move, and writing it back changes nothing.
    UiRect& rect = *knob.getComponent<UiRect>();
    const Vector2 anchored = rect.anchoredPosition();
    rect.setAnchoredPosition(anchored);
    expectRect(rectOf(knob), r);

    // A resize keeps that anchored position: the knob moves with the screen, not with the pixels.
    input().setScreenSize(1080, 1920);
    EXPECT_NEAR(rect.anchoredPosition().x, anchored.x, 1e-3f);
    EXPECT_NEAR(rect.anchoredPosition().y, anchored.y, 1e-3f);
    const ScreenRect big = rectOf(knob);
    // At half scale GameScreen's centre is (260, 455), so pixel (123, 456) reads as anchored
    // (-274, 2). On the full-size screen the centre is (520, 910), which puts the pivot on (246,
    // 912).
    EXPECT_NEAR(big.x + pivot.x * big.width, 246.f, 1e-2f);
    EXPECT_NEAR(big.y + pivot.y * big.height, 912.f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Pivots, KnobPlacement,
                         ::testing::Values(Vector2{0.5f, 0.5f}, Vector2{0.f, 1.f}, Vector2{1.f, 0.f}));

TEST_F(UiFixture, AnchorAndPivotChangesKeepTheAnchoredPosition) {
    SceneObject& canvas = makeCanvas();
    SceneObject& e = element("E", canvas, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {100.f, 200.f}, {50.f, 50.f});
    UiRect& r = *e.getComponent<UiRect>();
    r.setAnchors({1.f, 1.f}, {1.f, 1.f});
    // The new anchor is the upper right corner (1080, 1920), to which the unchanged (100, 200) is
    // added; moving the pivot to the upper right then shifts the rectangle by its size of 50.
    expectRect(rectOf(e), {1180.f, 2120.f, 50.f, 50.f});
    r.setPivot({1.f, 1.f});
    expectRect(rectOf(e), {1130.f, 2070.f, 50.f, 50.f});
    EXPECT_EQ(r.anchoredPosition(), (Vector2{100.f, 200.f}));
}

TEST_F(UiFixture, AStretchedChildFollowsItsParentsSize) {
    SceneObject& canvas = makeCanvas();
    SceneObject& panel = box("Panel", canvas, {540.f, 960.f}, {400.f, 200.f});
    SceneObject& fill = stretch("Fill", panel);
    expectRect(rectOf(fill), {340.f, 860.f, 400.f, 200.f});
    panel.getComponent<UiRect>()->setSizeDelta({600.f, 100.f});
    expectRect(rectOf(fill), {240.f, 910.f, 600.f, 100.f});
}

TEST_F(UiFixture, AnElementMadeInCodeKeepsWhereItsTransformPutsIt) {
    SceneObject& canvas = makeCanvas();
    SceneObject& o = scenes().createObject("Loose", &canvas.transform());
    o.transform().setPosition({300.f, 400.f, 0.f});
    // The position is set before the UiRect exists, so the new component has to take it over from
    // the transform. The pivot is the centre by default, hence 300 - 10 = 290.
    UiRect& r = o.addComponent<UiRect>();
    r.setSizeDelta({20.f, 20.f});
    expectRect(r.worldRect(), {290.f, 390.f, 20.f, 20.f});
}

}  // namespace
}  // namespace uitest
