// Outlines from scene components into the frame: one outline draw per active mesh renderer under an
// active Outline, in the Outline's colour and width, none when it is off or fully transparent.
#include "RenderTestSupport.hpp"

#include "engine/render/Outline.hpp"
#include "engine/render/SceneRender.hpp"

namespace engine {
namespace {

// The GPU context is shared by the whole suite, while the scene is rebuilt for each test, so a
// test may change the outline or the objects without affecting the next.
class SceneOutline : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context_ = test::GpuContext::open(kWidth, kHeight); }
    static void TearDownTestSuite() { context_.reset(); }
    void SetUp() override {
        // Runs before the scene is built: on a machine without a context SetUp returns here, the
        // test body is skipped and the object pointers stay null.
        QUORVIK_REQUIRE_GPU(context_);
        scenes().reset();
        // A chair-like piece: a seat and a back under one root, a hidden cushion, and a lone box beside it.
        SceneObject& camera = scenes().createObject("Main Camera");
        camera.tag = "MainCamera";
        camera.transform().setLocalPosition({0.f, 1.f, -5.f});
        camera.addComponent<Camera>();
        chair_ = &scenes().createObject("Chair");
        SceneObject& seat = scenes().createObject("Seat", &chair_->transform());
        seat.transform().setLocalScale({1.f, 0.2f, 1.f});
        seat.addComponent<MeshRenderer>().color = {0.9f, 0.5f, 0.2f, 1.f};
        SceneObject& back = scenes().createObject("Back", &chair_->transform());
        back.transform().setLocalPosition({0.f, 0.6f, 0.45f});
        back.transform().setLocalScale({1.f, 1.f, 0.1f});
        back.addComponent<MeshRenderer>().color = {0.9f, 0.5f, 0.2f, 1.f};
        cushion_ = &scenes().createObject("Cushion", &chair_->transform());
        cushion_->addComponent<MeshRenderer>().mesh = "Sphere";
        // It has a mesh and sits under the outlined root, so being inactive is the one thing that
        // keeps it out of the outlines.
        cushion_->setActive(false);
        SceneObject& lone = scenes().createObject("Lone Box");
        lone.transform().setLocalPosition({3.f, 0.f, 0.f});
        // Active and drawn but not under the chair, so it counts as a mesh without getting an
        // outline.
        lone.addComponent<MeshRenderer>();
        // The outline goes on the root, which has no mesh of its own; the draws must come from the
        // children below it.
        outline_ = &chair_->addComponent<Outline>();
        outline_->color = {0.3f, 0.9f, 1.f, 1.f};
        outline_->width = 0.05f;
    }
    void TearDown() override { scenes().reset(); }

    // Gathers the scene's present state into a new frame without drawing it, so a test can change
    // a component and collect again.
    RenderFrame collect() {
        RenderFrame frame;
        collectSceneDraws(*context_->renderer, frame, float(kWidth) / float(kHeight));
        return frame;
    }

    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;
    static inline std::unique_ptr<test::GpuContext> context_;
    // Borrowed from the scene, which owns them; they are valid only until scenes().reset().
    SceneObject* chair_ = nullptr;
    SceneObject* cushion_ = nullptr;
    Outline* outline_ = nullptr;
};

TEST_F(SceneOutline, EachActiveMeshUnderTheOutlineGetsOneInItsColour) {
    const RenderFrame frame = collect();
    ASSERT_EQ(frame.outlines.size(), 2u) << "the seat and the back; not the hidden cushion nor the lone box";
    EXPECT_EQ(frame.meshes.size(), 3u);
    for (const OutlineDraw& o : frame.outlines) {
        EXPECT_EQ(o.color.g, 0.9f);
        EXPECT_FLOAT_EQ(o.width, 0.05f);
        EXPECT_EQ(o.group, frame.outlines[0].group) << "one piece, one border";
    }
    // Seat was created before Back, and these checks rely on the outlines being collected in that
    // order.
    EXPECT_EQ(frame.outlines[0].model, chair_->find("Seat")->transform().localToWorld());
    EXPECT_EQ(frame.outlines[1].model, chair_->find("Back")->transform().localToWorld());

    cushion_->setActive(true);
    EXPECT_EQ(collect().outlines.size(), 3u) << "a shown part is outlined with the rest";
}

// Before the next switch is tried, the last one is put back to a drawing value, so an empty result
// has a single cause. Alpha stays at 0.4 from the second step on, which was just shown to draw.
TEST_F(SceneOutline, OffOrTransparentOutlinesAddNothing) {
    outline_->color.a = 0.f;
    EXPECT_TRUE(collect().outlines.empty()) << "alpha 0";
    outline_->color.a = 0.4f;
    EXPECT_EQ(collect().outlines.size(), 2u) << "a fading outline still draws";
    outline_->setEnabled(false);
    EXPECT_TRUE(collect().outlines.empty()) << "disabled";
    outline_->setEnabled(true);
    outline_->width = 0.f;
    EXPECT_TRUE(collect().outlines.empty()) << "no width";
    outline_->width = 0.05f;
    chair_->setActive(false);
    EXPECT_TRUE(collect().outlines.empty()) << "the piece is hidden";
}

TEST_F(SceneOutline, TheCollectedFrameDrawsTheBorder) {
    RenderFrame frame = collect();
    // Shadows are taken out of the picture, as the check below compares an exact colour.
    frame.light.shadowStrength = 0.f;
    context_->renderer->render(frame, kWidth, kHeight);
    const PixelImage image = context_->renderer->readPixels();
    // Just right of the seat's right end (x = 0.5), inside the 0.05 border.
    const Vector2 p = test::project(frame.camera, {0.53f, 0.f, -0.5f}, kWidth, kHeight);
    // The seat is one unit wide, so its border runs from x = 0.5 to 0.55 and 0.53 falls inside it;
    // z = -0.5 is the face towards the camera. The int casts pick the pixel containing the point,
    // and up to 8 of 255 per channel is allowed.
    EXPECT_LE(test::colorDistance(image.at(int(p.x), int(p.y)), test::toBytes(outline_->color)), 8);
}

}  // namespace
}  // namespace engine
