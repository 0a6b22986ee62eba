// Hit testing: the top-most raycast target under the pointer.
#include "UiFixture.hpp"

namespace uitest {
namespace {

// Builds small canvases and asks raycastUi which graphic lies under a point, comparing the answer
// by object name. Panels are laid out with the fixture's helpers and given images; several tests
// then change one property at a time and ask again at the same point. Names within a test must
// therefore differ, and a null result becomes the string "nothing".
class HitTest : public UiFixture {
protected:
    Image& image(SceneObject& o) { return o.addComponent<Image>(); }
    static std::string hitName(Vector2 p) {
        Graphic* g = raycastUi(p);
        return g ? g->object().name : "nothing";
    }
};

TEST_F(HitTest, LaterSiblingsAndChildrenLieOnTop) {
    SceneObject& canvas = makeCanvas();
    SceneObject& back = box("Back", canvas, {500.f, 500.f}, {400.f, 400.f});
    SceneObject& front = box("Front", canvas, {600.f, 500.f}, {400.f, 400.f});
    SceneObject& child = box("BackChild", back, {100.f, 100.f}, {100.f, 100.f});  // inside Back's rect
    image(back);
    image(front);
    image(child);
    // Back covers 300 to 700 on both axes and Front 400 to 800, so x = 350 misses Front;
    // BackChild, at 350 to 450, misses y = 500.
    EXPECT_EQ(hitName({350.f, 500.f}), "Back");
    EXPECT_EQ(hitName({500.f, 500.f}), "Front");
    // BackChild's position counts from Back's lower left corner (300, 300), which centres it on
    // (400, 400). The point falls short of Front's edge at 400, so this sets child against parent
    // alone.
    EXPECT_EQ(hitName({360.f, 360.f}), "BackChild");
    EXPECT_EQ(hitName({900.f, 900.f}), "nothing");
}

TEST_F(HitTest, AHigherSortOrderCanvasIsHitFirstWhateverItsAge) {
    SceneObject& top = makeCanvas("Top", 5);
    SceneObject& bottom = makeCanvas("Bottom", 0);
    image(stretch("TopPanel", top));
    image(stretch("BottomPanel", bottom));
    // The top canvas is made first, so going by creation order alone would pick BottomPanel here.
    EXPECT_EQ(hitName({10.f, 10.f}), "TopPanel");
    top.getComponent<Canvas>()->setSortOrder(-1);
    EXPECT_EQ(hitName({10.f, 10.f}), "BottomPanel");
}

TEST_F(HitTest, ACanvasGroupThatDoesNotBlockLetsThePointerThrough) {
    SceneObject& canvas = makeCanvas();
    SceneObject& under = stretch("Under", canvas);
    SceneObject& overlay = stretch("Overlay", canvas);
    SceneObject& overlayPanel = stretch("OverlayPanel", overlay);
    image(under);
    image(overlayPanel);
    CanvasGroup& group = overlay.addComponent<CanvasGroup>();
    EXPECT_EQ(hitName({100.f, 100.f}), "OverlayPanel");
    // The group sits on the image's parent, so the setting has to reach down to OverlayPanel.
    group.setBlocksRaycasts(false);
    EXPECT_EQ(hitName({100.f, 100.f}), "Under");
    // A group that ignores its parents blocks again below a non-blocking one.
    CanvasGroup& inner = overlayPanel.addComponent<CanvasGroup>();
    inner.setIgnoreParentGroups(true);
    EXPECT_EQ(hitName({100.f, 100.f}), "OverlayPanel");
}

TEST_F(HitTest, InactiveObjectsDisabledGraphicsAndNonTargetsAreNotHit) {
    SceneObject& canvas = makeCanvas();
    SceneObject& under = stretch("Under", canvas);
    image(under);
    SceneObject& screen = stretch("Screen", canvas);
    SceneObject& panel = stretch("Panel", screen);
    Image& panelImage = image(panel);
    EXPECT_EQ(hitName({100.f, 100.f}), "Panel");
    screen.setActive(false);
    EXPECT_EQ(hitName({100.f, 100.f}), "Under");
    screen.setActive(true);
    panelImage.setEnabled(false);
    EXPECT_EQ(hitName({100.f, 100.f}), "Under");
    panelImage.setEnabled(true);
    panelImage.setRaycastTarget(false);
    EXPECT_EQ(hitName({100.f, 100.f}), "Under");
    // Text does not catch the pointer by default; an Image with alpha 0 does.
    panel.addComponent<Text>().setText("HUD");
    EXPECT_EQ(hitName({100.f, 100.f}), "Under");
    panelImage.setRaycastTarget(true);
    panelImage.setColor(Color::white().withAlpha(0.f));
    EXPECT_EQ(hitName({100.f, 100.f}), "Panel");
    canvas.setActive(false);
    EXPECT_EQ(hitName({100.f, 100.f}), "nothing");
}

TEST_F(HitTest, ARectMaskClipsHitsToItsRect) {
    SceneObject& canvas = makeCanvas();
    SceneObject& viewport = box("Viewport", canvas, {540.f, 960.f}, {200.f, 200.f});
    viewport.addComponent<RectMask>();
    SceneObject& content = box("Content", viewport, {100.f, 100.f}, {600.f, 600.f});  // spills out
    image(content);
    // Viewport spans 440 to 640 across and Content 240 to 840; x = 700 is on Content but outside
    // the mask.
    EXPECT_EQ(hitName({540.f, 960.f}), "Content");
    EXPECT_EQ(hitName({700.f, 960.f}), "nothing");
}

}  // namespace
}  // namespace uitest
