// The throw of the hand: the grip, the tilt and the pull-back while aiming, the spring-back that brings
// the ball into being 0.1 s of game time after the release, and the cooldown before the held ball is back.
#include "../input/ThrowKit.hpp"

#include "engine/anim/Anim.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/hand/CustomHand.hpp"
#include "game/input/SpawnPoint.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Quorvik;
using engine::Vector2;
using engine::Vector3;

namespace {

// Drives the throwing hand with simulated drags and checks its pose, the moment the ball is
// launched and the return of the held ball. The tests step frame by frame and compare the game
// clock with the time of the release, since events land on the first pass after their due time
// rather than exactly on it. Launches are read from a trace, poses from the scene objects. A
// second, parameterised suite repeats long drags at high power and checks that hand and ball stay
// above the floor.
constexpr Vector2 kStart{540, 1200};
// The pull is 192 of 1920 pixels, or 0.1; times power 80 that gives 8 forward, with half as much,
// 4, upward.
constexpr Vector2 kPulled{540, 1008};  // a tenth of the screen down: launch velocity (0, 4, 8) at power 80

class HandThrow : public ::testing::Test, public test::GameFixture {
protected:
    // Each test begins with the level already in play, so a drag aims straight away.
    void SetUp() override { throwkit::playThrowLevel(*this); }

    RuntimeData& runtime() const { return test::runtimeOf(*this); }
    CustomHand& hand() const { return *test::gameOf(*this)._scene->Hand; }
    Ball& held() const { return throwkit::heldBall(*this); }
    bool heldShown() const { return held().SkinParent->activeSelf(); }
    // Euler angles can come back as 0 to 360, so a forward tilt of -30 may read as 330; values
    // above 180 are shifted down by 360 to make the sign usable.
    float heldPitch() const {
        const float x = held().transform().eulerAngles().x;
        return x > 180.f ? x - 360.f : x;
    }
    static double now() { return engine::time().timePrecise(); }
    size_t launches() const { return trace_.ofType("launch").size(); }

    // Drags and lets go; returns the game time of the pass that handled the release.
    double throwOnce() {
        throwkit::beginDragAt(*this, kStart);
        throwkit::moveTo(*this, kPulled);
        throwkit::release(*this, kPulled);
        return now();
    }

    // Being a member, the trace exists before SetUp runs, so launches() counts from the start of
    // the level and two throws in one test add up to 2.
    test::TraceLog trace_;
};

TEST_F(HandThrow, TheBallIsThrownAtTheFirstPassATenthOfASecondAfterTheRelease) {
    const double released = throwOnce();
    ASSERT_EQ(launches(), 0u);
    int passes = 0;
    // The cap of 30 passes makes a throw that fails to come end in the assertion below instead of
    // an endless loop.
    while (launches() == 0 && passes < 30) {
        frames(1);
        ++passes;
        if (launches() == 0) {
            // Together with the check after the loop this pins the launch to the first pass at or
            // after 0.1 s: passes without a ball must be earlier than that. The 1e-6 absorbs
            // rounding in the summed frame times.
            EXPECT_LT(now(), released + 0.1 - 1e-6) << "no ball before the spring-back is home";
        }
    }
    ASSERT_EQ(launches(), 1u);
    EXPECT_GE(now(), released + 0.1 - 1e-6);
    const throwkit::Json launch = trace_.ofType("launch")[0];
    const Vector3 spawn = throwkit::spawnPoint(*this).transform().position();
    EXPECT_TRUE(throwkit::near(throwkit::vec3(launch["position"]), spawn, 1e-5f))
        << "at the spawn point itself, not at the pulled-back hold";
    EXPECT_TRUE(throwkit::near(throwkit::vec3(launch["velocity"]), {0.f, 4.f, 8.f}, 1e-4f));
}

TEST_F(HandThrow, TheHeldBallComesBackAtTheFirstPassMoreThanTheCooldownAfterTheRelease) {
    const double released = throwOnce();
    EXPECT_FALSE(heldShown()) << "it leaves with the release";
    // The comparison includes the limit itself: at exactly 0.5 s the ball must still be hidden,
    // and the first pass beyond it shows it.
    while (now() <= released + 0.5) {
        EXPECT_FALSE(heldShown()) << "at " << now() - released << " s";
        frames(1);
    }
    EXPECT_TRUE(heldShown()) << "at " << now() - released << " s";
    // Either answer is right, because the animator may already have used up the trigger and moved
    // into the state.
    EXPECT_TRUE(held().Animator->isTriggerSet("In") || held().Animator->isInState("In")) << "it pops back in";
    frames(6);
    EXPECT_FLOAT_EQ(hand().gripOffset, 0.55f) << "the grip closes again";
}

TEST_F(HandThrow, ASecondThrowDuringTheCooldownThrowsAgainAndRestartsIt) {
    const double first = throwOnce();
    frames(8);
    ASSERT_EQ(launches(), 1u);
    const double second = throwOnce();
    // Guards the premise: if the second release came after the first cooldown, the rest would
    // prove nothing about restarting it.
    ASSERT_LT(second, first + 0.5);
    while (now() < second + 0.1 - 1e-6) frames(1);
    EXPECT_EQ(launches(), 2u) << "thrown 0.1 s after the second release";
    // Without a restart the ball would reappear 0.5 s after the first release, while this loop
    // still expects it hidden.
    while (now() <= second + 0.5) {
        EXPECT_FALSE(heldShown()) << "still hidden at " << now() - first << " s after the first release";
        frames(1);
    }
    EXPECT_TRUE(heldShown());
}

TEST_F(HandThrow, AimingClosesTheGripTiltsTheBallAndPullsBackByAnEighthOfTheVelocity) {
    throwkit::beginDragAt(*this, kStart);
    throwkit::moveTo(*this, kPulled);
    frames(6);
    EXPECT_FLOAT_EQ(hand().gripOffset, 0.55f);
    EXPECT_NEAR(heldPitch(), 20.f, 1e-3f);
    // The hold moves by minus an eighth of (0, 4, 8), which is (0, -0.5, -1): down and back.
    EXPECT_TRUE(throwkit::near(throwkit::spawnPoint(*this).Position->localPosition(), {0.f, -0.5f, -1.f}, 1e-5f));

    throwkit::release(*this, kPulled);
    frames(6);
    EXPECT_FLOAT_EQ(hand().gripOffset, 0.f) << "open within 0.1 s";
    EXPECT_TRUE(throwkit::near(throwkit::spawnPoint(*this).Position->localPosition(), Vector3{0.f}, 1e-6f)) << "sprung back";
    // Grip and position are already home here, but the tilt still travels from 20 to -30 degrees,
    // so it must be checked again after more frames.
    EXPECT_GT(heldPitch(), -30.f) << "the swing forward takes 0.4 s";
    frames(14);
    EXPECT_NEAR(heldPitch(), -30.f, 1e-3f);
}

TEST_F(HandThrow, ATapWithoutADragChangesNothing) {
    throwkit::press(*this, kStart);
    throwkit::release(*this, kStart);
    frames(30);
    EXPECT_EQ(launches(), 0u);
    EXPECT_TRUE(heldShown());
    EXPECT_FLOAT_EQ(hand().gripOffset, 0.55f);
    EXPECT_NEAR(heldPitch(), 0.f, 1e-3f);
}

TEST_F(HandThrow, AReleaseWithoutMovementThrowsWithTheLastComputedVelocity) {
    // A value that no drag in this test could have produced; finding it in the launch proves that
    // the release reuses the stored velocity.
    runtime().DirectionMultiply = {1.f, 2.f, 3.f};
    // Both events are placed in the world directly, begin before end, so they meet in one pass
    // with no movement between them to recompute the aim.
    for (TapType type : {TapType::OnBeginDrag, TapType::OnEndDrag})
        throwkit::world(*this).newEntity().get<TapToScreenEvent>().Type = type;
    frames(8);
    ASSERT_EQ(launches(), 1u);
    const throwkit::Json launch = trace_.ofType("launch")[0];
    EXPECT_TRUE(throwkit::near(throwkit::vec3(launch["velocity"]), {1.f, 2.f, 3.f}, 1e-5f));
}

TEST_F(HandThrow, AfterPlayNoPoseIsWrittenButAPendingSpringBackStillRaisesItsEvent) {
    throwOnce();
    // Set directly rather than through a win event, so the state changes between the release and
    // the end of the spring-back.
    runtime().GameState = GameState::Win;  // the level ended right after the release
    const float grip = hand().gripOffset;
    bool raised = false;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        // Looked at after each frame and remembered, since the event may be gone again one frame
        // later.
        raised = raised || !throwkit::entitiesWith<SpawnEvent>(*this).empty();
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(launches(), 0u) << "no ball after the level ended";
    EXPECT_FLOAT_EQ(hand().gripOffset, grip);
}

// The lowest point of a tree of objects (every object's origin), in world space.
float lowestPoint(const engine::Transform& t) {
    float lowest = t.position().y;
    for (const engine::Transform* child : t.children()) lowest = std::min(lowest, lowestPoint(*child));
    return lowest;
}

// The list must not be empty, as the first and last points are read without a check; a single
// point would be a press and release with no movement.
struct Drag {
    const char* name;
    float power;
    std::vector<Vector2> points;  // pressed at the first, moved through the rest, released at the last
};
// HandThrow already derives from the test base class, so just the parameter interface is added;
// TestWithParam would bring in that base a second time.
class HandReach : public HandThrow, public ::testing::WithParamInterface<Drag> {};

TEST_P(HandReach, HandAndHeldBallStayAboveTheFloorThroughoutTheDrag) {
    test::uiOf(*this).ChangePower(GetParam().power);
    frames(1);
    const auto& points = GetParam().points;
    const float floorTop = 0.f;
    // The hand is measured over its whole tree, so a dangling fingertip counts, while the ball is
    // measured by its origin.
    auto check = [&](const char* when) {
        EXPECT_GT(lowestPoint(hand().transform()), floorTop) << when;
        EXPECT_GT(held().transform().position().y, floorTop) << when;
    };
    throwkit::beginDragAt(*this, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        throwkit::moveTo(*this, points[i]);
        frames(1);  // the pose of a movement is shown by the next run
        check("after a movement");
    }
    throwkit::release(*this, points.back());
    for (int i = 0; i < 10; ++i) {
        frames(1);
        check("springing back");
    }
}

// The cases stretch the pull: nearly the full height, from corner to corner, and to a pointer ten
// million pixels off the screen, where the pose must still stay within reach.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandReach,
    ::testing::Values(Drag{"AcrossTheScreenAtHighPower", 140.5f, {{1000, 1068}, {20, 1073}, {1070, 400}}},
                      Drag{"FullHeightAtMostPower", 160.f, {{540, 1900}, {540, 0}}},
                      Drag{"CornerToCorner", 160.f, {{1080, 1920}, {0, 0}}},
                      Drag{"FarOffTheScreen", 160.f, {{540, 1200}, {-1e7f, -1e7f}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
