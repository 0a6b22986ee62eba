/*
 * Draws small scenes on a real GL context and judges the renderer by the pixels and draw
 * statistics it gives back. Typically a test fills frame_, calls draw(), and looks at a few chosen
 * pixels; for points in the world, project() turns the position into a pixel using the frame's own
 * camera. Image rows count from the bottom, as UI coordinates do. The fixture's tests share one
 * context and renderer, so each starts from a reset frame and destroys the textures it creates.
 * Colours are compared with tolerances or bounds, not against stored pictures.
 */
#include "RenderTestSupport.hpp"

#include <stb_image.h>

#include <filesystem>

namespace engine {
namespace {

using test::colorDistance;
using test::GpuContext;
using test::luminance;
using test::project;
using test::toBytes;

constexpr int kWidth = 360;
constexpr int kHeight = 640;

class RenderTest : public ::testing::Test {
protected:
    // One context and its renderer serve all tests of the suite, so whatever a test uploads
    // outlives it unless it is destroyed there.
    static void SetUpTestSuite() { context_ = GpuContext::open(kWidth, kHeight); }
    static void TearDownTestSuite() { context_.reset(); }
    void SetUp() override {
        QUORVIK_REQUIRE_GPU(context_);
        frame_.clear();
        frame_ = RenderFrame{};
    }

    Renderer& renderer() { return *context_->renderer; }
    // Renders frame_ as it stands now, so a test can change the frame and draw again to compare
    // two pictures. The pixels and the renderer's statistics belong to the latest call.
    PixelImage draw() {
        renderer().render(frame_, kWidth, kHeight);
        return renderer().readPixels();
    }

    // Floor, a red box sitting on it and a blue box floating above it, the camera looking at the red box.
    void buildBoxScene() {
        frame_.camera.position = {0.f, 3.f, -6.f};
        // Aimed at the red box's middle, (0, 0.5, 0), which puts that box at the centre pixel of
        // the image.
        frame_.camera.rotation = lookRotation(Vector3{0.f, 0.5f, 0.f} - frame_.camera.position);
        // Straight down, so the floating box's shadow falls on the floor right below it, at its
        // own x and z.
        frame_.light.direction = {0.f, -1.f, 0.f};
        frame_.light.shadowStrength = 1.f;
        frame_.addMesh(renderer().mesh(BuiltinMesh::Plane), trs({0.f, 0.f, 0.f}, identityRotation(), {30.f, 1.f, 30.f}),
                       {0.9f, 0.9f, 0.9f, 1.f});
        frame_.addMesh(renderer().mesh(BuiltinMesh::Box), trs({0.f, 0.5f, 0.f}, identityRotation(), Vector3{1.f}),
                       {0.9f, 0.1f, 0.1f, 1.f});
        frame_.addMesh(renderer().mesh(BuiltinMesh::Box), trs(kFloater, identityRotation(), Vector3{1.f}),
                       {0.2f, 0.3f, 0.9f, 1.f});
    }

    // Shared with the shadow tests, which find the shadowed floor point by setting y to 0.
    static constexpr Vector3 kFloater{-2.5f, 2.f, 3.f};
    static inline std::unique_ptr<GpuContext> context_;
    RenderFrame frame_;
};

TEST_F(RenderTest, RedBoxInFrontOfTheCameraOnTheSkyGradient) {
    buildBoxScene();
    frame_.sky.top = {0.1f, 0.3f, 0.9f, 1.f};
    frame_.sky.horizon = {0.9f, 0.9f, 0.85f, 1.f};
    const PixelImage image = draw();

    const auto centre = image.at(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre[0], 120) << "the box should be red";
    EXPECT_LT(centre[1], centre[0] / 2);
    EXPECT_LT(centre[2], centre[0] / 2);

    // The top row sees the sky at the elevation of its view ray, coloured as SkyGradient says.
    const float tanHalf = std::tan(0.5f * frame_.camera.fovY * kDegToRad);
    // Normalised units run from -1 to 1 over 640 rows, so a row is 2/640 high and its centre lies
    // 1/640 below the top edge: 0.9984.
    const float rowY = 1.f - 1.f / float(kHeight);  // centre of the top row in normalised device units
    const Vector3 ray = glm::normalize(frame_.camera.rotation * Vector3{0.f, rowY * tanHalf, 1.f});
    // The blend weight grows with the ray's upward part, from 0 at the horizon to 1 straight up.
    // The top row must look above the horizon for this to hold, since a negative base has no real
    // fractional power.
    const float t = std::pow(ray.y, frame_.sky.exponent);
    // Mixes the squares of the channels and takes the root. With red at 0.1 on top, 0.9 at the
    // horizon and t = 0.5, this gives sqrt(0.41) = 0.64, where a direct mix would give 0.5.
    auto channel = [&](float top, float horizon) {
        const float linear = horizon * horizon + (top * top - horizon * horizon) * t;  // gamma 2
        return std::sqrt(linear);
    };
    const Color expected{channel(frame_.sky.top.r, frame_.sky.horizon.r), channel(frame_.sky.top.g, frame_.sky.horizon.g),
                         channel(frame_.sky.top.b, frame_.sky.horizon.b), 1.f};
    // The edge columns are held to the middle column's colour as well; their rays rise a little
    // less steeply, which the tolerance has to absorb.
    for (int x : {0, kWidth / 2, kWidth - 1}) {
        EXPECT_LE(colorDistance(image.at(x, kHeight - 1), toBytes(expected)), 8) << "top row, x = " << x;
    }
}

TEST_F(RenderTest, FloorUnderAFloatingBoxIsInShadow) {
    buildBoxScene();
    const PixelImage image = draw();
    const Vector2 shadowed = project(frame_.camera, {kFloater.x, 0.f, kFloater.z}, kWidth, kHeight);
    // The shadowed point mirrored to the other side of the camera: same height, same depth and
    // same distance, so only the shadow should set the two apart.
    const Vector2 lit = project(frame_.camera, {2.5f, 0.f, 3.f}, kWidth, kHeight);
    const float dark = luminance(image.at(int(shadowed.x), int(shadowed.y)));
    const float bright = luminance(image.at(int(lit.x), int(lit.y)));
    EXPECT_LT(dark, bright * 0.8f) << "shadowed floor " << dark << ", lit floor " << bright;

    // Without shadows the same two floor points look alike.
    frame_.light.shadowStrength = 0.f;
    // The control picture: if the points still differed here, the darkness measured above would
    // not be the shadow's doing.
    const PixelImage flat = draw();
    EXPECT_NEAR(luminance(flat.at(int(shadowed.x), int(shadowed.y))), luminance(flat.at(int(lit.x), int(lit.y))), 6.f);
}

TEST_F(RenderTest, MultisampledRenderingDrawsTheSameScene) {
    buildBoxScene();
    // Valid for the renderers below too, because their frame is a copy of frame_ and keeps its
    // camera.
    const Vector2 shadowed = project(frame_.camera, {kFloater.x, 0.f, kFloater.z}, kWidth, kHeight);
    const Vector2 lit = project(frame_.camera, {2.5f, 0.f, 3.f}, kWidth, kHeight);
    for (RendererOptions options : {RendererOptions{4, 1024}, RendererOptions{2, 512}}) {
        Renderer other(options);
        // Mesh ids belong to their renderer: rebuild the scene's draws with this one's meshes.
        RenderFrame frame = frame_;
        frame.meshes.clear();
        frame.addMesh(other.mesh(BuiltinMesh::Plane), trs(Vector3{0.f}, identityRotation(), {30.f, 1.f, 30.f}),
                      {0.9f, 0.9f, 0.9f, 1.f});
        frame.addMesh(other.mesh(BuiltinMesh::Box), trs({0.f, 0.5f, 0.f}, identityRotation(), Vector3{1.f}),
                      {0.9f, 0.1f, 0.1f, 1.f});
        frame.addMesh(other.mesh(BuiltinMesh::Box), trs(kFloater, identityRotation(), Vector3{1.f}), {0.2f, 0.3f, 0.9f, 1.f});
        other.render(frame, kWidth, kHeight);
        const PixelImage image = other.readPixels();
        const auto centre = image.at(kWidth / 2, kHeight / 2);
        // Asks only that multisampling is on, not for the requested count, and prints the count
        // the renderer reports.
        EXPECT_GT(other.msaaSamples(), 0);
        EXPECT_GT(centre[0], 120) << "samples " << other.msaaSamples();
        EXPECT_LT(luminance(image.at(int(shadowed.x), int(shadowed.y))), 0.8f * luminance(image.at(int(lit.x), int(lit.y))))
            << "samples " << other.msaaSamples() << ", shadow map " << options.shadowMapSize;
    }
}

// A scale of -1 on one axis turns the winding of every triangle round. Unless the renderer allows
// for that when it culls, the front faces vanish and the inside of the box shows instead.
TEST_F(RenderTest, MirroredModelMatrixStillShowsTheFrontFaces) {
    frame_.camera.position = {0.f, 0.f, -4.f};
    frame_.addMesh(renderer().mesh(BuiltinMesh::Box), trs(Vector3{0.f}, euler(20.f, 30.f, 0.f), {-1.f, 1.f, 1.f}),
                   {0.9f, 0.1f, 0.1f, 1.f});
    const auto centre = draw().at(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre[0], 120);
    EXPECT_LT(centre[2], 80);
}

TEST_F(RenderTest, FarSpheresDrawWithFewerTriangles) {
    const MeshId sphere = renderer().mesh(BuiltinMesh::Sphere);
    frame_.camera.position = {0.f, 0.f, -3.f};
    frame_.light.shadowStrength = 0.f;
    frame_.addMesh(sphere, Matrix4{1.f}, Color::white());
    draw();
    const int near = renderer().stats().triangles;
    // Without this the near sphere would be drawn again and counted along with the far one.
    frame_.meshes.clear();
    frame_.addMesh(sphere, trs({0.f, 0.f, 60.f}, identityRotation(), Vector3{1.f}), Color::white());
    draw();
    const int far = renderer().stats().triangles;
    // The far sphere, 63 units from the camera against 3, must use less than a third of the
    // triangles: for 900 near, at most 299 far.
    EXPECT_LT(far * 3, near) << "near " << near << ", far " << far;
}

TEST_F(RenderTest, BlendedMeshShowsWhatIsBehindIt) {
    frame_.camera.position = {0.f, 0.f, -5.f};
    frame_.addMesh(renderer().mesh(BuiltinMesh::Box), trs({0.f, 0.f, 2.f}, identityRotation(), Vector3{3.f}),
                   {0.1f, 0.9f, 0.1f, 1.f});
    frame_.addMesh(renderer().mesh(BuiltinMesh::Sphere), trs({0.f, 0.f, 0.f}, identityRotation(), Vector3{2.f}),
                   {0.9f, 0.1f, 0.1f, 0.5f});
    // Both channels have to be strong at once. An opaque sphere would leave little green, and a
    // missing one little red.
    const auto p = draw().at(kWidth / 2, kHeight / 2);
    EXPECT_GT(p[0], 80) << "the red half-transparent sphere";
    EXPECT_GT(p[1], 80) << "the green box shows through it";
}

TEST_F(RenderTest, UiRoundedRectSitsAtItsPixelsFromTheBottomLeft) {
    const Color green{0.1f, 0.8f, 0.2f, 1.f};
    // Covers x 40 to 240 and y 100 to 180. The corners take 30 pixels each way, so at y = 140 the
    // left edge is straight, and x = 45 is inside. The pixel (42, 102) lies about 40 from the
    // corner's centre at (70, 130), beyond the radius of 30.
    frame_.addUiRect({40.f, 100.f, 200.f, 80.f}, green, 30.f);
    const PixelImage image = draw();
    EXPECT_LE(colorDistance(image.at(140, 140), toBytes(green)), 2) << "inside, measured from the bottom";
    EXPECT_LE(colorDistance(image.at(45, 140), toBytes(green)), 2) << "left edge, clear of the corners";
    EXPECT_GT(colorDistance(image.at(140, kHeight - 140), toBytes(green)), 40) << "not flipped to the top";
    EXPECT_GT(colorDistance(image.at(42, 102), toBytes(green)), 40) << "the corner is rounded off";
    EXPECT_GT(colorDistance(image.at(140, 95), toBytes(green)), 40) << "below the rect";
}

TEST_F(RenderTest, UiItemsDrawInOrderWithAlphaAndClip) {
    const Color red{1.f, 0.f, 0.f, 1.f};
    const Color blue{0.f, 0.f, 1.f, 1.f};
    frame_.addUiRect({0.f, 0.f, 200.f, 200.f}, red);
    // The call returns the item it has just added, so further fields can be set on it in place.
    frame_.addUiRect({50.f, 50.f, 200.f, 200.f}, blue).alpha = 0.5f;
    UiDraw& clipped = frame_.addUiRect({0.f, 300.f, 300.f, 100.f}, blue);
    clipped.clipped = true;
    // The rect reaches x = 300 but the clip ends at x = 100, so of the two pixels tested in row
    // 350, x = 50 stays and x = 200 goes.
    clipped.clip = {0.f, 300.f, 100.f, 100.f};
    const PixelImage image = draw();
    const auto both = image.at(100, 100);
    // Half of 255 is 127.5, so UI colours blend as stored values. A blend of squared values, as
    // the sky uses, would give about 180 and fail here.
    EXPECT_NEAR(both[0], 128, 3) << "half of the red under the half-faded blue";
    EXPECT_NEAR(both[2], 128, 3);
    EXPECT_LE(colorDistance(image.at(20, 20), toBytes(red)), 1);
    EXPECT_LE(colorDistance(image.at(50, 350), toBytes(blue)), 1) << "inside the clip";
    EXPECT_GT(colorDistance(image.at(200, 350), toBytes(blue)), 40) << "clipped away";
}

TEST_F(RenderTest, TexturedRectShowsTheSprite) {
    PixelImage sprite(4, 4);
    for (int y = 0; y < 4; ++y) {
        // Rows 0 and 1 are yellow, 2 and 3 cyan. Drawn 100 pixels high, each texel covers 25, so
        // the samples 20 and 80 pixels up fall well inside one colour, where filtering between
        // rows cannot mix them.
        for (int x = 0; x < 4; ++x) sprite.set(x, y, y < 2 ? std::array<std::uint8_t, 4>{255, 255, 0, 255}
                                                           : std::array<std::uint8_t, 4>{0, 255, 255, 255});
    }
    const TextureId texture = renderer().createTexture(sprite, false);
    frame_.addUiRect({100.f, 100.f, 100.f, 100.f}, Color::white(), 0.f, texture);
    const PixelImage image = draw();
    EXPECT_LE(colorDistance(image.at(150, 120), {255, 255, 0, 255}), 2) << "the sprite's bottom rows at the bottom";
    EXPECT_LE(colorDistance(image.at(150, 180), {0, 255, 255, 255}), 2);
    // The renderer lives on after this test, and the texture would live on with it.
    renderer().destroyTexture(texture);
}

// One alignment and the x its text is anchored to; the name also becomes the suffix of the test's
// name.
struct TextCase {
    HorizontalAlign align;
    float anchorX;
    const char* name;
};
// Shown by name in test listings (the raw bytes would hold a pointer and change from run to run).
void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }

// Takes the context, frame and draw() from RenderTest and adds only the parameter.
class RenderTextTest : public RenderTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RenderTextTest, TextDrawsInsideItsMeasuredBox) {
    const TextCase& c = GetParam();
    const float size = 48.f;
    // The g reaches below the baseline, so the lower edge of the measured box is put to the test
    // as well.
    const std::string text = "Level 12 Wg";
    const Vector2 anchor{c.anchorX, 300.f};
    // An even, opaque background over the whole image. On the sky's gradient, plain background far
    // from the sample pixel could count as ink.
    frame_.addUiRect({0.f, 0.f, float(kWidth), float(kHeight)}, {0.1f, 0.1f, 0.2f, 1.f});
    frame_.addUiText(text, anchor, size, Color::white(), c.align, FontWeight::Bold);
    const PixelImage image = draw();

    Font& font = Font::standard(FontWeight::Bold);
    const Vector2 box = font.measure(text, size);
    const Font::Metrics m = font.metrics(size);
    // Where the box starts depends on which part of it sits on the anchor. For a box 200 wide,
    // Centre at 180 gives 80 to 280 and Right at 340 gives 140 to 340.
    const float left = c.align == HorizontalAlign::Left ? anchor.x
                       : c.align == HorizontalAlign::Centre ? anchor.x - 0.5f * box.x
                                                            : anchor.x - box.x;
    // The anchor's y is the baseline, and both metrics are signed offsets from it, so the descent
    // is added and not subtracted.
    const float bottom = anchor.y + m.descent;
    const float top = anchor.y + m.ascent;
    ASSERT_NEAR(top - bottom, box.y, 0.01f);

    const auto background = image.at(5, 5);
    int inside = 0;
    int insideTotal = 0;
    int outside = 0;
    for (int y = 0; y < kHeight; y += 1) {
        for (int x = 0; x < kWidth; x += 1) {
            const bool ink = colorDistance(image.at(x, y), background) > 30;
            // One pixel of slack on each side leaves room for antialiased edges and for box edges
            // that fall between pixels.
            const bool inBox = x >= left - 1 && x <= left + box.x + 1 && y >= bottom - 1 && y <= top + 1;
            if (inBox) {
                ++insideTotal;
                inside += ink ? 1 : 0;
            } else {
                outside += ink ? 1 : 0;
            }
        }
    }
    // Needed beside the check below, which an image without any text would pass.
    EXPECT_GT(inside, insideTotal / 10) << "the text has ink";
    EXPECT_EQ(outside, 0) << "no ink outside the measured box";
}

// The anchors leave a margin of 20 pixels at either side of the 360 wide image, with 180 in its
// middle.
INSTANTIATE_TEST_SUITE_P(Alignments, RenderTextTest,
                         ::testing::Values(TextCase{HorizontalAlign::Left, 20.f, "Left"},
                                           TextCase{HorizontalAlign::Centre, 180.f, "Centre"},
                                           TextCase{HorizontalAlign::Right, 340.f, "Right"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RenderTest, PolylineCoversItsPath) {
    frame_.camera.position = {0.f, 1.f, -6.f};
    const Color magenta{1.f, 0.f, 1.f, 1.f};
    const std::vector<Vector3> points{{-1.5f, 0.f, 0.f}, {0.f, 2.f, 0.f}, {1.5f, 0.5f, 1.f}};
    frame_.addPolyline(points, 0.15f, magenta);
    const PixelImage image = draw();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // Points near both ends and in the middle of each segment, but not on the joints
        // themselves.
        for (float t : {0.1f, 0.5f, 0.9f}) {
            const Vector2 p = project(frame_.camera, glm::mix(points[i], points[i + 1], t), kWidth, kHeight);
            EXPECT_LE(colorDistance(image.at(int(p.x), int(p.y)), toBytes(magenta)), 10)
                << "segment " << i << " at " << t;
        }
    }
    // The path passes 2 units above this point, and the nearest segment stays 1.2 away, far more
    // than its width of 0.15.
    const Vector2 away = project(frame_.camera, {0.f, 0.f, 0.f}, kWidth, kHeight);
    EXPECT_GT(colorDistance(image.at(int(away.x), int(away.y)), toBytes(magenta)), 100);
}

TEST_F(RenderTest, MipmappedSpriteDrawnSmall) {
    const TextureId dot = renderer().createTexture(makeSoftCircle(64), true);
    // The sprite shrinks from 64 to 17 pixels, nearly four times, which is what calls for the
    // smaller mip levels. An odd size gives it a true middle pixel, 100 + 8 = 108.
    frame_.addUiRect({100.f, 100.f, 17.f, 17.f}, {1.f, 0.f, 0.f, 1.f}, 0.f, dot);
    const PixelImage image = draw();
    EXPECT_LE(colorDistance(image.at(108, 108), {255, 0, 0, 255}), 30) << "the disc's middle, tinted";
    EXPECT_GT(colorDistance(image.at(100, 100), {255, 0, 0, 255}), 100) << "its transparent corner";
    renderer().destroyTexture(dot);
}

TEST_F(RenderTest, ParticleBillboardsAreSoftRoundSprites) {
    frame_.camera.position = {0.f, 0.f, -5.f};
    frame_.billboards.push_back(Billboard{{0.f, 0.f, 0.f}, 2.f, {1.f, 1.f, 0.f, 1.f}});
    const PixelImage image = draw();
    const auto sky = image.at(2, kHeight / 2);
    const auto centre = image.at(kWidth / 2, kHeight / 2);
    const Vector2 rim = project(frame_.camera, {0.8f, 0.f, 0.f}, kWidth, kHeight);
    // Inside the square that reaches 1 unit to each side, yet about 1.34 from its centre, so a
    // round sprite leaves it empty.
    const Vector2 corner = project(frame_.camera, {0.95f, 0.95f, 0.f}, kWidth, kHeight);
    // The sky changes with height, so the corner is compared with sky from its own row and not
    // from the middle one.
    const auto skyBesideCorner = image.at(2, int(corner.y));
    EXPECT_LE(colorDistance(centre, {255, 255, 0, 255}), 12) << "opaque in the middle";
    const int rimDistance = colorDistance(image.at(int(rim.x), int(rim.y)), sky);
    EXPECT_GT(rimDistance, 5) << "fading toward the edge";
    EXPECT_LT(rimDistance, colorDistance(centre, sky));
    EXPECT_LE(colorDistance(image.at(int(corner.x), int(corner.y)), skyBesideCorner), 2)
        << "round: the quad's corner is empty";
}

TEST_F(RenderTest, TextLabelFacesTheCameraAndIsHiddenBehindMeshes) {
    frame_.camera.position = {0.f, 0.f, -5.f};
    TextLabelDraw label;
    label.text = "HOOP";
    label.height = 1.f;
    label.color = {0.1f, 0.1f, 0.1f, 1.f};
    frame_.labels.push_back(label);
    PixelImage image = draw();
    const auto sky = image.at(5, 5);
    int ink = 0;
    // Counts the pixels along one row, slightly above the middle, that stand out clearly from the
    // sky.
    for (int x = 0; x < kWidth; ++x) ink += colorDistance(image.at(x, kHeight / 2 + 10), sky) > 60 ? 1 : 0;
    EXPECT_GT(ink, 10) << "the label is drawn across the middle";

    // Stands between the camera at z = -5 and the label at z = 0. It has to fill the whole row, or
    // sky at its ends would count as ink below.
    frame_.addMesh(renderer().mesh(BuiltinMesh::Box), trs({0.f, 0.f, -1.f}, identityRotation(), {6.f, 3.f, 0.2f}),
                   {0.9f, 0.9f, 0.9f, 1.f});
    image = draw();
    // The background is the wall now, so the reference colour has to be taken again.
    const auto wall = image.at(5, kHeight / 2);
    ink = 0;
    for (int x = 0; x < kWidth; ++x) ink += colorDistance(image.at(x, kHeight / 2 + 10), wall) > 60 ? 1 : 0;
    EXPECT_EQ(ink, 0) << "a mesh in front hides the label";
}

TEST_F(RenderTest, CapturePngWritesTheFrameAtItsSize) {
    frame_.addUiRect({0.f, 0.f, float(kWidth), 50.f}, {1.f, 0.f, 0.f, 1.f});
    draw();
    const std::filesystem::path dir = std::filesystem::path(QUORVIK_BINARY_DIR) / "test-output" / "render";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "capture.png").string();
    // Clears away an earlier run's capture, which could otherwise pass for a new one.
    std::filesystem::remove(path);
    std::string error;
    ASSERT_TRUE(renderer().capturePng(path, &error)) << error;

    int w = 0;
    int h = 0;
    int channels = 0;
    // Asking for 3 channels gives 3 bytes per pixel whatever the file holds; the row offset below
    // relies on it.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // PNG rows run from the top down, so the screen's bottom row starts after h - 1 rows: 639 *
    // 360 * 3 = 690120 bytes in.
    const unsigned char* bottomRow = pixels + std::size_t(h - 1) * std::size_t(w) * 3;
    EXPECT_EQ(bottomRow[0], 255) << "the red strip at the bottom of the screen is the PNG's last row";
    EXPECT_LT(pixels[0], 250) << "the top row is sky";
    stbi_image_free(pixels);
}

TEST_F(RenderTest, DrawsOfAMissingMeshAreSkipped) {
    frame_.addMesh(MeshId{9999}, Matrix4{1.f}, Color::white());
    EXPECT_NO_THROW(draw());
    // The unknown id was the frame's only mesh, so nothing may be counted as drawn.
    EXPECT_EQ(renderer().stats().meshInstances, 0);
}

TEST_F(RenderTest, ManyDrawsOfOneMeshAreOneInstancedDraw) {
    const MeshId sphere = renderer().mesh(BuiltinMesh::Sphere);
    for (int i = 0; i < 50; ++i) {
        // A grid of ten columns and five rows; i = 37 lands at x = 2, y = 3. Equal size and equal
        // z keep the distances alike, since spheres of different detail levels could need separate
        // draws.
        frame_.addMesh(sphere, trs({float(i % 10) - 5.f, float(i / 10), 5.f}, identityRotation(), Vector3{0.5f}),
                       {0.5f, 0.5f, 1.f, 1.f});
    }
    draw();
    // One shadow draw, one lit draw, one sky draw.
    EXPECT_EQ(renderer().stats().drawCalls, 3);
    // Each sphere counts once, although it is drawn in the shadow pass as well as the lit one.
    EXPECT_EQ(renderer().stats().meshInstances, 50);
}

// An outline: a border of its own colour around the box's silhouette, about its width wide, unlit; the
// box itself keeps its colour; half alpha blends with what is behind; alpha 0 draws nothing.
TEST_F(RenderTest, OutlineDrawsABorderAroundTheMeshSilhouette) {
    frame_.camera.position = {0.f, 0.f, -5.f};
    frame_.light.shadowStrength = 0.f;
    // An even sky, so the checks beside and behind the border do not depend on the row's height.
    frame_.sky.top = frame_.sky.horizon = frame_.sky.bottom = {0.2f, 0.2f, 0.9f, 1.f};
    const Color red{0.9f, 0.1f, 0.1f, 1.f};
    const Color yellow{1.f, 0.92f, 0.02f, 1.f};
    const Matrix4 box = trs(Vector3{0.f}, identityRotation(), {2.f, 1.f, 1.f});
    frame_.addMesh(renderer().mesh(BuiltinMesh::Box), box, red);
    frame_.addOutline(renderer().mesh(BuiltinMesh::Box), box, yellow, 0.2f);
    // The box's right face at x = 1 and the border out to x = 1.2, both seen at the front face's depth or behind.
    const int inside = int(project(frame_.camera, {0.8f, 0.f, -0.5f}, kWidth, kHeight).x);
    const int border = int(project(frame_.camera, {1.1f, 0.f, -0.5f}, kWidth, kHeight).x);
    const int outside = int(project(frame_.camera, {1.6f, 0.f, -0.5f}, kWidth, kHeight).x);
    const int row = kHeight / 2;
    PixelImage image = draw();
    EXPECT_GT(image.at(inside, row)[0], 120) << "the box stays red";
    EXPECT_LT(image.at(inside, row)[1], 80);
    EXPECT_LE(colorDistance(image.at(border, row), toBytes(yellow)), 6) << "the border is the outline's colour, unlit";
    EXPECT_GT(image.at(outside, row)[2], 150) << "past the border, the sky";
    // Kept from the opaque outline, because the next draw replaces the statistics.
    const int outlineDraws = renderer().stats().drawCalls;

    frame_.outlines.back().color = yellow.withAlpha(0.5f);
    image = draw();
    const auto half = image.at(border, row);
    // Halfway between yellow and sky, red is (1 + 0.2) / 2 = 0.6, or 153, and blue (0.02 + 0.9) /
    // 2 = 0.46, or 117. Both bounds sit a little below that.
    EXPECT_GT(half[0], 120) << "half the yellow";
    EXPECT_GT(half[2], 90) << "half the sky behind it";

    frame_.outlines.back().color = yellow.withAlpha(0.f);
    image = draw();
    EXPECT_GT(image.at(border, row)[2], 150) << "a transparent outline draws nothing";
    EXPECT_LT(renderer().stats().drawCalls, outlineDraws) << "and costs no draw";
}

// Parts of one group share one border round their joint silhouette: no line where the front part
// crosses the back one. Another group's outline does cross it.
TEST_F(RenderTest, OutlinesOfOneGroupDrawNoLineBetweenTheParts) {
    frame_.camera.position = {0.f, 0.f, -5.f};
    frame_.light.shadowStrength = 0.f;
    const Color blue{0.1f, 0.2f, 0.9f, 1.f};
    const Color green{0.1f, 0.8f, 0.2f, 1.f};
    const Color yellow{1.f, 0.92f, 0.02f, 1.f};
    const MeshId box = renderer().mesh(BuiltinMesh::Box);
    // Far enough behind that a plain inverted hull's far side would lie in front of it.
    const Matrix4 back = trs({0.f, 0.f, 3.f}, identityRotation(), {4.f, 3.f, 1.f});
    const Matrix4 front = trs({0.f, 0.f, 0.f}, identityRotation(), {1.f, 1.f, 1.f});
    frame_.addMesh(box, back, blue);
    frame_.addMesh(box, front, green);
    // The last argument is the group; both outlines share group 1 here.
    frame_.addOutline(box, back, yellow, 0.2f, 1);
    frame_.addOutline(box, front, yellow, 0.2f, 1);
    // Just right of the front box, over the back one.
    const Vector2 seam = project(frame_.camera, {0.58f, 0.f, -0.5f}, kWidth, kHeight);
    // Halfway across the border of the back box, which runs from x = 2 to 2.2 at its front face, z
    // = 2.5.
    const Vector2 rim = project(frame_.camera, {2.1f, 0.f, 2.5f}, kWidth, kHeight);
    PixelImage image = draw();
    EXPECT_GT(image.at(int(seam.x), int(seam.y))[2], 150) << "the back box shows, no border between the parts";
    EXPECT_LE(colorDistance(image.at(int(rim.x), int(rim.y)), toBytes(yellow)), 6) << "the joint silhouette's border";

    // The front box's outline was added last, so it is the one that moves to a group of its own.
    frame_.outlines.back().group = 2;
    image = draw();
    EXPECT_LE(colorDistance(image.at(int(seam.x), int(seam.y)), toBytes(yellow)), 6) << "a piece of its own is outlined over the other";
}

TEST(RenderGlesTest, ShadersCompileAndDrawUnderOpenGlEs3) {
    // Opens its own context, as the fixture's one is not asked for GLES. It must outlive the
    // renderer reference taken from it.
    auto context = GpuContext::open(kWidth, kHeight, /*gles=*/true);
    QUORVIK_REQUIRE_GPU(context);
    Renderer& renderer = *context->renderer;
    ASSERT_TRUE(renderer.isGles());
    RenderFrame frame;
    frame.camera.position = {0.f, 0.f, -4.f};
    frame.addMesh(renderer.mesh(BuiltinMesh::Box), Matrix4{1.f}, {0.9f, 0.1f, 0.1f, 1.f});
    // The outline, text and billboard are there to run their shaders under GLES; only the box's
    // colour is checked, at the centre.
    frame.addOutline(renderer.mesh(BuiltinMesh::Box), Matrix4{1.f}, Color::white(), 0.05f);
    frame.addUiText("ES", {10.f, 10.f}, 40.f, Color::white());
    frame.billboards.push_back(Billboard{{1.f, 1.f, 0.f}, 0.5f, Color::white()});
    renderer.render(frame, kWidth, kHeight);
    const auto centre = renderer.readPixels().at(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre[0], 120);
    EXPECT_LT(centre[1], 60);
}

}  // namespace
}  // namespace engine
