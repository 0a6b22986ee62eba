// What a frame asks of the driver: many draws of one mesh are one draw whatever their number and
// colour, while what must look different (a fading ball, another mesh) is not merged into them; the
// UI's items of one texture draw together without changing what shows where they overlap.
#include "RenderTestSupport.hpp"

#include "engine/render/OverlayBuilder.hpp"

#include <random>

namespace engine {
namespace {

using test::colorDistance;
using test::GpuContext;
using test::project;
using test::toBytes;

constexpr int kWidth = 360;
constexpr int kHeight = 640;

class BatchingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context_ = GpuContext::open(kWidth, kHeight); }
    static void TearDownTestSuite() { context_.reset(); }
    void SetUp() override {
        QUORVIK_REQUIRE_GPU(context_);
        frame_ = RenderFrame{};
        frame_.camera.position = {0.f, 1.f, -6.f};
    }

    Renderer& renderer() { return *context_->renderer; }
    PixelImage draw() {
        renderer().render(frame_, kWidth, kHeight);
        return renderer().readPixels();
    }
    // Balls in a grid before the camera, of six colours, some near (fine level), some far (coarse).
    void addBalls(int count, float firstDepth = 0.f) {
        const Color colors[] = {{1.f, 0.3f, 0.3f, 1.f}, {0.3f, 1.f, 0.3f, 1.f}, {0.3f, 0.3f, 1.f, 1.f},
                                {1.f, 1.f, 0.3f, 1.f}, {1.f, 0.3f, 1.f, 1.f}, {0.3f, 1.f, 1.f, 1.f}};
        for (int i = 0; i < count; ++i) {
            const Vector3 at{float(i % 10) * 0.5f - 2.25f, float(i / 10 % 10) * 0.5f, firstDepth + float(i / 100) * 30.f};
            frame_.addMesh(renderer().mesh(BuiltinMesh::Sphere), trs(at, identityRotation(), Vector3{0.4f}),
                           colors[std::size_t(i) % 6]);
        }
    }

    static inline std::unique_ptr<GpuContext> context_;
    RenderFrame frame_;
};

TEST_F(BatchingTest, BallsOfOneMeshCostTheSameDrawsWhateverTheirNumber) {
    addBalls(1);
    draw();
    const RenderStats one = renderer().stats();
    for (int count : {10, 100, 200}) {
        frame_.meshes.clear();
        addBalls(count);
        draw();
        const RenderStats many = renderer().stats();
        EXPECT_EQ(many.meshInstances, count);
        // The far rows (past 100) use a coarser level: one more lit draw at most, and the shadow pass
        // draws the mesh once whatever levels it is seen at.
        EXPECT_LE(many.meshDraws, one.meshDraws + 1) << count << " balls";
        EXPECT_EQ(many.shadowDraws, one.shadowDraws) << count << " balls";
        EXPECT_EQ(many.programSwitches, one.programSwitches) << count << " balls";
    }
    // One ball near and large: the finest level, a lit draw of its own, and still one shadow draw.
    frame_.addMesh(renderer().mesh(BuiltinMesh::Sphere), trs({0.f, 1.f, -4.f}, identityRotation(), Vector3{1.5f}),
                   Color::white());
    draw();
    EXPECT_EQ(renderer().stats().meshDraws, one.meshDraws + 1);
    EXPECT_EQ(renderer().stats().shadowDraws, one.shadowDraws);
}

// A draw that must look different is not merged: another mesh, a fading (blended) ball.
struct OddOneCase {
    const char* name;
    int extraMeshDraws;
    void (*add)(RenderFrame& frame, Renderer& renderer);
};
void PrintTo(const OddOneCase& row, std::ostream* out) { *out << row.name; }

class BatchingOddOneTest : public BatchingTest, public ::testing::WithParamInterface<OddOneCase> {};

TEST_P(BatchingOddOneTest, IsDrawnOnItsOwn) {
    addBalls(50);
    draw();
    const RenderStats plain = renderer().stats();
    GetParam().add(frame_, renderer());
    draw();
    EXPECT_EQ(renderer().stats().meshDraws, plain.meshDraws + GetParam().extraMeshDraws);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, BatchingOddOneTest,
    ::testing::Values(
        OddOneCase{"AnotherColourJoinsTheBalls", 0,
                   [](RenderFrame& f, Renderer& r) {
                       f.addMesh(r.mesh(BuiltinMesh::Sphere), trs({0.f, 0.f, -1.f}, identityRotation(), Vector3{0.4f}),
                                 {0.1f, 0.1f, 0.1f, 1.f});
                   }},
        OddOneCase{"ATorusIsADrawOfItsOwn", 1,
                   [](RenderFrame& f, Renderer& r) {
                       f.addMesh(r.torusMesh(0.5f, 0.07f), trs({0.f, 0.f, -1.f}, identityRotation(), Vector3{0.4f}),
                                 Color::white());
                   }},
        OddOneCase{"AFadingBallDrawsBlended", 1,
                   [](RenderFrame& f, Renderer& r) {
                       f.addMesh(r.mesh(BuiltinMesh::Sphere), trs({0.f, 0.f, -1.f}, identityRotation(), Vector3{0.4f}),
                                 {1.f, 1.f, 1.f, 0.5f});
                   }},
        OddOneCase{"ATransparentMaterialDrawsBlendedAtFullAlpha", 1,
                   [](RenderFrame& f, Renderer& r) {
                       f.addMesh(r.mesh(BuiltinMesh::Sphere), trs({0.f, 0.f, -1.f}, identityRotation(), Vector3{0.4f}),
                                 Color::white(), true, /*blended=*/true);
                   }},
        OddOneCase{"TwoFadingBallsSideBySideShareADraw", 1, [](RenderFrame& f, Renderer& r) {
                       for (float x : {-0.5f, 0.5f}) {
                           f.addMesh(r.mesh(BuiltinMesh::Sphere), trs({x, 0.f, -1.f}, identityRotation(), Vector3{0.4f}),
                                     {1.f, 1.f, 1.f, 0.5f});
                       }
                   }}),
    [](const ::testing::TestParamInfo<OddOneCase>& row) { return std::string(row.param.name); });

// Merged draws keep each ball's own colour and the fading one still lets the floor show through.
TEST_F(BatchingTest, MergedBallsKeepTheirOwnColours) {
    frame_.camera.position = {0.f, 0.f, -5.f};
    frame_.light.shadowStrength = 0.f;
    const MeshId sphere = renderer().mesh(BuiltinMesh::Sphere);
    const Color red{0.9f, 0.1f, 0.1f, 1.f};
    const Color blue{0.1f, 0.1f, 0.9f, 1.f};
    const Matrix4 left = trs({-1.f, 0.f, 0.f}, identityRotation(), Vector3{1.f});
    const Matrix4 right = trs({1.f, 0.f, 0.f}, identityRotation(), Vector3{1.f});
    const Matrix4 middle = trs({0.f, -1.2f, 0.f}, identityRotation(), Vector3{1.f});
    frame_.addMesh(renderer().mesh(BuiltinMesh::Box), trs({0.f, -1.2f, 3.f}, identityRotation(), {6.f, 2.f, 1.f}),
                   {0.1f, 0.9f, 0.1f, 1.f});
    frame_.addMesh(sphere, left, red);
    frame_.addMesh(sphere, right, blue);
    frame_.addMesh(sphere, middle, red.withAlpha(0.5f));
    const PixelImage image = draw();
    const Vector2 l = project(frame_.camera, {-1.f, 0.f, -0.5f}, kWidth, kHeight);
    const Vector2 r = project(frame_.camera, {1.f, 0.f, -0.5f}, kWidth, kHeight);
    const Vector2 m = project(frame_.camera, {0.f, -1.2f, -0.5f}, kWidth, kHeight);
    const auto pl = image.at(int(l.x), int(l.y));
    const auto pr = image.at(int(r.x), int(r.y));
    const auto pm = image.at(int(m.x), int(m.y));
    EXPECT_GT(pl[0], 2 * pl[2]) << "the left ball is red";
    EXPECT_GT(pr[2], 2 * pr[0]) << "the right ball is blue";
    EXPECT_GT(pm[0], 60) << "the fading ball is red";
    EXPECT_GT(pm[1], 60) << "and the green box shows through it";
}

// The parts of one outlined piece that share a mesh draw their silhouette mask and their border as
// one draw each, however many parts; another piece (its own group) adds its own two.
TEST_F(BatchingTest, OutlinedPieceCostsTwoDrawsPerMesh) {
    const MeshId box = renderer().mesh(BuiltinMesh::Box);
    const MeshId sphere = renderer().mesh(BuiltinMesh::Sphere);
    auto piece = [&](int parts, Vector3 at, std::uint32_t group) {
        for (int i = 0; i < parts; ++i) {
            const Matrix4 model = trs(at + Vector3{0.f, 0.3f * float(i), 0.f}, identityRotation(), {1.f, 0.2f, 0.5f});
            frame_.addMesh(box, model, Color::white());
            frame_.addOutline(box, model, {1.f, 0.9f, 0.2f, 1.f}, 0.03f, group);
        }
    };
    for (int parts : {1, 4, 13}) {
        frame_.meshes.clear();
        frame_.outlines.clear();
        piece(parts, {-1.f, 0.f, 0.f}, 1);
        draw();
        EXPECT_EQ(renderer().stats().outlineDraws, 2) << parts << " parts";
    }
    piece(3, {1.5f, 0.f, 0.f}, 2);
    draw();
    EXPECT_EQ(renderer().stats().outlineDraws, 4) << "a second piece";
    const Matrix4 knob = trs({-1.f, 2.f, 0.f}, identityRotation(), Vector3{0.3f});
    frame_.addMesh(sphere, knob, Color::white());
    frame_.addOutline(sphere, knob, {1.f, 0.9f, 0.2f, 1.f}, 0.03f, 2);
    draw();
    EXPECT_EQ(renderer().stats().outlineDraws, 6) << "a part of another mesh in the second piece's run";
}

// UI: a row of sprite badges with a number on each is a few draws however long the row; where items
// overlap, the later one still covers the earlier.
TEST_F(BatchingTest, UiItemsOfOneTextureDrawTogetherAndOverlapsKeepTheirOrder) {
    PixelImage white(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) white.set(x, y, {255, 255, 255, 255});
    const TextureId sprite = renderer().createTexture(white, false);
    const Color red{0.9f, 0.1f, 0.1f, 1.f};
    const Color blue{0.1f, 0.1f, 0.9f, 1.f};
    std::optional<int> firstCount;
    for (int badges : {2, 8}) {
        frame_.ui.clear();
        for (int i = 0; i < badges; ++i) {
            const float x = 10.f + 40.f * float(i);
            frame_.addUiRect({x, 500.f, 36.f, 36.f}, red, 18.f, sprite);
            frame_.addUiText(std::to_string(i % 10), {x + 18.f, 510.f}, 20.f, Color::white(), HorizontalAlign::Centre,
                             i % 2 ? FontWeight::Bold : FontWeight::Regular);
        }
        // Over one another: an untextured blue square, the sprite in red over it, blue again on top.
        frame_.addUiRect({100.f, 100.f, 100.f, 100.f}, blue);
        frame_.addUiRect({120.f, 120.f, 100.f, 100.f}, red, 0.f, sprite);
        frame_.addUiRect({140.f, 140.f, 100.f, 100.f}, blue);
        const PixelImage image = draw();
        if (!firstCount) firstCount = renderer().stats().overlayDraws;
        EXPECT_EQ(renderer().stats().overlayDraws, *firstCount) << badges << " badges";
        EXPECT_LE(colorDistance(image.at(110, 110), toBytes(blue)), 2) << "the bottom square";
        EXPECT_LE(colorDistance(image.at(130, 130), toBytes(red)), 2) << "the sprite over it";
        EXPECT_LE(colorDistance(image.at(160, 160), toBytes(blue)), 2) << "the top square over the sprite";
        EXPECT_LE(colorDistance(image.at(230, 230), toBytes(blue)), 2);
        EXPECT_LE(colorDistance(image.at(10 + 40 * (badges - 1) + 4, 518), toBytes(red)), 2) << "the last badge";
    }
    renderer().destroyTexture(sprite);
}

// The item sort on its own, on many random rects of three textures and two clips: every quad is
// kept, each pair that overlaps keeps its order, and each batch holds one texture.
TEST(OverlayItemSort, KeepsEveryOverlappingPairInOrder) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(0.f, 300.f);
    std::uniform_real_distribution<float> size(4.f, 60.f);
    std::uniform_int_distribution<int> texture(0, 2);
    std::uniform_int_distribution<int> clipped(0, 3);
    struct Placed {
        PixelRect rect;
        std::uint32_t key;
        bool clipped;
    };
    std::vector<Placed> placed;
    render_detail::OverlayBuilder builder;
    const PixelRect clip{50.f, 50.f, 150.f, 150.f};
    for (int i = 0; i < 120; ++i) {
        UiDraw item;
        item.rect = {position(random), position(random), size(random), size(random)};
        item.texture = TextureId{std::uint32_t(texture(random))};
        item.clipped = clipped(random) == 0;
        item.clip = clip;
        builder.beginItem();
        builder.addUiRect(item);
        builder.endItem();
        placed.push_back({item.rect, item.texture.value, item.clipped});
    }
    const std::size_t unsortedBatches = builder.batches().size();
    builder.sortItems();
    ASSERT_EQ(builder.quadCount(), placed.size());
    // Find each item again by its quad's first corner (one pixel outside its rect).
    std::vector<std::size_t> slot(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        int found = -1;
        for (std::size_t q = 0; q < builder.quadCount(); ++q) {
            const auto& v = builder.vertices()[q * 4];
            if (std::abs(v.position[0] - (placed[i].rect.x - 1.f)) < 1e-3f &&
                std::abs(v.position[1] - (placed[i].rect.y - 1.f)) < 1e-3f) {
                found = int(q);
            }
        }
        ASSERT_GE(found, 0) << "item " << i;
        slot[i] = std::size_t(found);
    }
    // What each item can cover: its quad (a pixel round the rect), inside the clip when clipped.
    auto covers = [&](const Placed& p) {
        float x0 = p.rect.x - 1.f, y0 = p.rect.y - 1.f, x1 = p.rect.x + p.rect.width + 1.f, y1 = p.rect.y + p.rect.height + 1.f;
        if (p.clipped) {
            x0 = std::max(x0, clip.x), y0 = std::max(y0, clip.y);
            x1 = std::min(x1, clip.x + clip.width), y1 = std::min(y1, clip.y + clip.height);
        }
        return std::array<float, 4>{x0, y0, x1, y1};
    };
    int overlapping = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const auto a = covers(placed[i]);
            const auto b = covers(placed[j]);
            if (a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]) {
                ++overlapping;
                EXPECT_LT(slot[i], slot[j]) << "items " << i << " and " << j;
            }
        }
    }
    EXPECT_GT(overlapping, 100) << "a crowded screen";
    std::uint32_t covered = 0;
    for (const render_detail::OverlayBatch& batch : builder.batches()) {
        for (std::uint32_t q = batch.firstQuad; q < batch.firstQuad + batch.quadCount; ++q) {
            const auto it = std::find(slot.begin(), slot.end(), std::size_t(q));
            const std::uint32_t key = placed[std::size_t(it - slot.begin())].key;
            if (key != render_detail::kNoTexture) {
                EXPECT_EQ(key, batch.textureKey) << "quad " << q;
            }
        }
        covered += batch.quadCount;
    }
    EXPECT_EQ(covered, placed.size());
    EXPECT_LT(builder.batches().size(), unsortedBatches);
}

}  // namespace
}  // namespace engine
