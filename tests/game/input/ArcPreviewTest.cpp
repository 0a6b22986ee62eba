// The arc preview: the predicted flight from the spawn point (the ball's, drag included), cut where the
// ball's sphere first meets a collider, and the landing marker's place and colour.
#include "ThrowKit.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/core/Components.hpp"
#include "game/core/Game.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"
#include "game/input/Mark.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using engine::Vector3;

namespace {

// The height comes from ThrowKit, which puts the level's "Spawn Point" there, so samples computed
// from this point and the arc drawn by the game start together.
const Vector3 kSpawn{0.f, throwkit::kSpawnHeight, 0.f};

// Samples are 0.1 s apart, and sample 0 is the spawn point itself whatever the velocity.
Vector3 sample(Vector3 v, int i) { return throwkit::flightSample(kSpawn, v, i); }

class ArcPreview : public ::testing::Test, public test::GameFixture {
protected:
    void play(const throwkit::Json& extra = throwkit::Json::array(), throwkit::LevelOptions options = {}) {
        throwkit::playThrowLevel(*this, "Arc", extra, options);
    }
    RuntimeData& runtime() const { return test::runtimeOf(*this); }
    StaticData& data() const { return *test::gameOf(*this)._static; }
    // Dereferences what throwkit::line returns, so it must not be called in a level played with
    // options.line off, where that pointer is null.
    engine::LineRenderer& line() const { return *throwkit::line(*this); }
    Mark& marker() const { return throwkit::marker(*this); }
    bool markerShown() const { return marker().View->activeSelf(); }

    // One pass that sees a view event of this type, with the launch velocity already computed.
    void view(DirectionType type, Vector3 velocity) {
        // Written before the frame runs, since the preview in that pass draws from this value; no
        // touch event is raised, so no drag is needed.
        runtime().DirectionMultiply = velocity;
        throwkit::world(*this).newEntity().get<ViewDirectionEvent>().Type = type;
        frames(1);
    }
    // Checks each renderer of the marker (Ring and Dot in the throw level), so one that missed the
    // recolouring is named in the failure.
    void expectMarkerColour(engine::Color colour) const {
        for (const auto& r : marker().MeshRenderers) EXPECT_EQ(r->getColor(), colour) << r->object().name;
    }
};

TEST_F(ArcPreview, WithoutAimTheArcIsAVerticalDropCutAboveTheFloor) {
    play();
    view(DirectionType::OnDrag, Vector3{0.f});
    // The ball's sphere (0.25) clears the floor at 0.5 s (centre at y 0.336) and not at 0.6 s: six points.
    ASSERT_EQ(line().positionCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(throwkit::near(line().positions()[static_cast<size_t>(i)], sample(Vector3{0.f}, i), 1e-4f)) << i;
    EXPECT_TRUE(line().enabled());
    EXPECT_TRUE(markerShown());
    // The marker lies at the point of contact on the floor's top face, y 0, and not at the ball's
    // centre, which is still 0.25 higher at that moment.
    EXPECT_TRUE(throwkit::near(marker().transform().position(), {0.f, 0.f, 0.f}, 1e-3f)) << "under the spawn point";
    EXPECT_TRUE(throwkit::near(marker().transform().forward(), engine::kUp, 1e-4f)) << "facing along the floor's normal";
    expectMarkerColour(data().ArcColorRed);
}

TEST_F(ArcPreview, TheLineEndsAtTheLastSampleBeforeTheContact) {
    // A wall across the flight at z = 3.5: the ball's front clears it at sample 8 (centre at z 3.14), not at 9.
    play(throwkit::Json::array({throwkit::box("Wall", "Untagged", {0.f, 5.f, 3.6f}, {10.f, 10.f, 0.2f})}));
    // The flight stays below y 3 while the wall reaches up to y 5, so the ball cannot pass over
    // it.
    const Vector3 v{0.f, 5.f, 4.f};
    view(DirectionType::OnDrag, v);
    // Samples 0 to 8 make nine points; the contact point itself is not added to the line.
    ASSERT_EQ(line().positionCount(), 9);
    EXPECT_TRUE(throwkit::near(line().positions().back(), sample(v, 8), 1e-4f));
    // The near face is the wall's centre less half its depth: 3.6 - 0.1 = 3.5. The ball's centre
    // would stop at 3.25.
    EXPECT_NEAR(marker().transform().position().z, 3.5f, 1e-3f);
    EXPECT_TRUE(throwkit::near(marker().transform().forward(), {0.f, 0.f, -1.f}, 1e-4f)) << "the wall's face looks back at us";
}

TEST_F(ArcPreview, AHitOnTheFirstSegmentLeavesALineOfOnePoint) {
    // The near face is at z 0.55. The ball's front starts at 0.25, clear of it, but at speed 10
    // the centre would be near z 1 by sample 1, so the contact falls between samples 0 and 1.
    play(throwkit::Json::array({throwkit::box("Wall", "Untagged", {0.f, 5.f, 0.6f}, {10.f, 10.f, 0.1f})}));
    view(DirectionType::OnDrag, {0.f, 0.f, 10.f});
    ASSERT_EQ(line().positionCount(), 1);
    EXPECT_TRUE(throwkit::near(line().positions()[0], kSpawn));
}

TEST_F(ArcPreview, WithNothingHitEverySampleIsDrawnAndTheMarkerStaysAsItWas) {
    play(throwkit::Json::array(), {.floor = false});
    const Vector3 before = marker().transform().position();
    view(DirectionType::OnDrag, {3.f, 4.f, 5.f});
    EXPECT_EQ(line().positionCount(), data().ArcResolution);
    // Sample 99 is 495 steps of 0.02 s away from the start, and rounding adds up over them, so the
    // tolerance is wider than in the short flights.
    EXPECT_TRUE(throwkit::near(line().positions().back(), sample({3.f, 4.f, 5.f}, data().ArcResolution - 1), 1e-2f)) << "9.9 s of flight";
    EXPECT_FALSE(markerShown());
    EXPECT_EQ(marker().transform().position(), before);
}

TEST_F(ArcPreview, ReleasingHidesTheLineAndTheMarker) {
    play();
    view(DirectionType::OnDrag, Vector3{0.f});
    // Without this check the test could pass on a marker that was never shown.
    ASSERT_TRUE(markerShown());
    view(DirectionType::OnEndDrag, Vector3{0.f});
    EXPECT_FALSE(markerShown());
    EXPECT_FALSE(line().enabled());
}

TEST_F(ArcPreview, WithoutALineNothingIsDrawnButTheReleaseStillHidesTheMarker) {
    play(throwkit::Json::array(), {.line = false});
    // The level starts with the marker's view hidden, so it is shown by hand here; otherwise the
    // last expectation would hold even if the release did nothing.
    marker().View->setActive(true);
    view(DirectionType::OnDrag, Vector3{0.f});
    EXPECT_TRUE(throwkit::near(marker().transform().position(), {0.f, 0.f, -30.f})) << "no line, no marker either";
    view(DirectionType::OnEndDrag, Vector3{0.f});
    EXPECT_FALSE(markerShown());
}

TEST_F(ArcPreview, OneSampleDrawsOnePointAndZeroSamplesAnEmptyLine) {
    play();
    // Set after play(), because data() is reached through the Game object of the loaded level.
    data().ArcResolution = 1;
    view(DirectionType::OnDrag, Vector3{0.f});
    EXPECT_EQ(line().positionCount(), 1);
    EXPECT_FALSE(markerShown()) << "one point casts no ray";
    data().ArcResolution = 0;
    view(DirectionType::OnDrag, Vector3{0.f});
    EXPECT_EQ(line().positionCount(), 0);
    EXPECT_TRUE(line().enabled());
}

// The marker's colour by the tag of what the drop from the spawn point lands on.
struct TagCase {
    const char* tag;
    bool green;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from ArcPreview.
class MarkerColour : public ArcPreview, public ::testing::WithParamInterface<TagCase> {};

TEST_P(MarkerColour, GreenOnAChairOrASlopeRedOtherwise) {
    // The target fills y 0.5 to 0.8 right under the spawn point, so the falling ball meets it
    // before the floor, and the floor's own tag has no say in the colour.
    play(throwkit::Json::array({throwkit::box("Target", GetParam().tag, {0.f, 0.8f, 0.f}, {1.f, 0.3f, 1.f})}));
    const engine::Color lineColour = line().color;
    view(DirectionType::OnDrag, Vector3{0.f});
    ASSERT_TRUE(markerShown());
    EXPECT_NEAR(marker().transform().position().y, 0.8f, 1e-3f);
    expectMarkerColour(GetParam().green ? data().ArcColorGreen : data().ArcColorRed);
    EXPECT_EQ(line().color, lineColour) << "the line itself keeps its colour";
}

// The tags double as test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Tags, MarkerColour,
                         ::testing::Values(TagCase{"Chair", true}, TagCase{"Slope", true}, TagCase{"Hoop", false},
                                           TagCase{"Floor", false}, TagCase{"Untagged", false}),
                         [](const ::testing::TestParamInfo<TagCase>& row) { return std::string(row.param.tag); });

}  // namespace
