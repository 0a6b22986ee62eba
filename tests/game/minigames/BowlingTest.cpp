// The bowling lane: the pins' triangle by the lane's row arithmetic (the worked tables for 10, 6, 3 and 15
// pins), the resets while things move, the roll from a drag, and the pins knocked down.
#include "MiniGameKit.hpp"

#include "engine/physics/Physics.hpp"
#include "game/minigames/BowlingManager.hpp"
#include "game/minigames/BowlingRoll.hpp"
#include "game/minigames/PinCounter.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace Quorvik;
using test::GameFixture;
using namespace minigames;

namespace {

// Checks the bowling lane in two ways: as plain arithmetic on values, and in the loaded scene with
// swipes and frames. The layout tables call PinPositions by itself, and the scene tests call it
// again to learn where each pin belongs, so the tables must hold before the scene checks mean
// much. Each scene test builds its own Lane, rolls the ball with a swipe, lets frames pass and
// then reads the pins, the ball and PinCounter.
struct PinsCase {
    const char* name;
    int count;
    std::vector<engine::Vector2> expected;  // (x, z) for the first pin at the origin and unit spacings
};
std::ostream& operator<<(std::ostream& os, const PinsCase& c) { return os << c.name; }

class PinTriangle : public ::testing::TestWithParam<PinsCase> {};

// The order counts as well as the places: pin k must be the k-th entry, row after row. Expected
// places are Vector2, so their y is compared with the pin's z, while the pin's own y must stay at
// the height of the first pin, here 0.
TEST_P(PinTriangle, RowsAlongXWithTheirPinsAlongZ) {
    const PinsCase& c = GetParam();
    const auto places = BowlingManager::PinPositions(c.count, {0.f, 0.f, 0.f}, 1.f, 1.f);
    ASSERT_EQ(places.size(), c.expected.size());
    for (size_t k = 0; k < places.size(); ++k) {
        EXPECT_FLOAT_EQ(places[k].x, c.expected[k].x) << "pin " << k;
        EXPECT_FLOAT_EQ(places[k].z, c.expected[k].y) << "pin " << k;
        EXPECT_FLOAT_EQ(places[k].y, 0.f);
    }
}

// Each row starts half a spacing further along z than the row before. Ten pins fill rows of 4, 3,
// 2 and 1 starting at z = 0, 0.5, 1 and 1.5. Six do not make a full triangle this way: rows of 2
// and 1 leave three pins, which all go in the row at x = 2, from z = 1 to 3. A count of 0 gives an
// empty list.
INSTANTIATE_TEST_SUITE_P(
    Tables, PinTriangle,
    ::testing::Values(
        PinsCase{"TenInRowsOfFourThreeTwoOne", 10, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0.5f}, {1, 1.5f}, {1, 2.5f}, {2, 1}, {2, 2}, {3, 1.5f}}},
        PinsCase{"SixAsTwoOneThenTheRestInOneRow", 6, {{0, 0}, {0, 1}, {1, 0.5f}, {2, 1}, {2, 2}, {2, 3}}},
        PinsCase{"ThreeInOneRow", 3, {{0, 0}, {0, 1}, {0, 2}}},
        PinsCase{"OneAlone", 1, {{0, 0}}},
        PinsCase{"FifteenInRowsOfSixFiveFour", 15,
                 {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0.5f}, {1, 1.5f}, {1, 2.5f}, {1, 3.5f}, {1, 4.5f}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        PinsCase{"NoPins", 0, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Pin 4 opens the second row: x = 2 + 0.26 = 2.26 and z = -0.45 + 0.5 * 0.3 = -0.3. Pin 9 is alone
// in the fourth: x = 2 + 3 * 0.26 = 2.78 and z = -0.45 + 1.5 * 0.3 = 0. The height 0.19 is carried
// over unchanged.
TEST(PinTriangle, TheFirstPinsPlaceAndTheSpacingsScaleTheTriangle) {
    const auto places = BowlingManager::PinPositions(10, {2.f, 0.19f, -0.45f}, 0.26f, 0.3f);
    EXPECT_TRUE(engine::approxEqual(places[0], {2.f, 0.19f, -0.45f}));
    EXPECT_TRUE(engine::approxEqual(places[4], {2.26f, 0.19f, -0.3f}));
    EXPECT_TRUE(engine::approxEqual(places[9], {2.78f, 0.19f, 0.f}));
}

// The manager pointer is found in the loaded scene and not owned, so it is good only while the
// fixture beside it keeps that scene loaded.
struct Lane {
    GameFixture f;
    BowlingManager* manager = nullptr;
    Lane() {
        f.load("Bowling");
        f.frames(1);
        manager = engine::scenes().findObjectOfType<BowlingManager>();
    }
    engine::SceneObject& ball() const { return *manager->bowlingBall; }
    int pinsDown() const { return engine::scenes().findObjectOfType<PinCounter>()->PinsDown(); }
};

// Places are worked out afresh from the manager's own fields, so the check follows the scene's
// tuning. A dot product above 0.9999 allows a lean of about 0.8 degrees. The bodies must also be
// non-kinematic, because a pin frozen in place would pass the other checks and yet never fall.
void expectAtPlacesUprightAtRest(const BowlingManager& m) {
    const auto places = BowlingManager::PinPositions(int(m.pins.size()), m.pinCenter, m.pinSpaceX, m.pinSpaceZ);
    for (size_t k = 0; k < m.pins.size(); ++k) {
        const engine::SceneObject& pin = *m.pins[k];
        EXPECT_LT(glm::distance(pin.transform().position(), places[k]), 0.01f) << pin.name;
        EXPECT_GT(glm::dot(pin.transform().up(), engine::kUp), 0.9999f) << pin.name;
        const auto* body = pin.getComponent<engine::Rigidbody>();
        EXPECT_FALSE(body->isKinematic()) << pin.name;
        EXPECT_LT(glm::length(body->velocity()), 0.05f) << pin.name;
    }
}

TEST(BowlingLane, TheSceneStartsWithThePinsStoodUpAndTheBallWhereItWas) {
    Lane lane;
    ASSERT_NE(lane.manager, nullptr);
    EXPECT_EQ(lane.manager->pins.size(), 10u);
    expectAtPlacesUprightAtRest(*lane.manager);
    // The manager has to have recorded the ball's place by now, since the tests of ResetBall
    // expect the ball to return to where it started.
    EXPECT_TRUE(engine::approxEqual(lane.manager->ballPosition, lane.ball().transform().position()));
    EXPECT_EQ(lane.pinsDown(), 0);
}

TEST(BowlingLane, ARollKnocksPinsOverAndTheResetsPutPinsAndBallBackWhileTheyMove) {
    Lane lane;
    const engine::Vector3 start = lane.ball().transform().position();
    // Eight moves of 75 pixels each, straight up the screen from y = 366 to 966, then the release.
    swipe(lane.f, kBowlingBallOnScreen, kBowlingBallOnScreen + engine::Vector2{0.f, 600.f});
    auto* ball = lane.ball().getComponent<engine::Rigidbody>();
    EXPECT_LT(ball->velocity().x, -5.f) << "rolled down the lane, toward the pins";
    // 72 frames: long enough for the ball to reach the pins, so the resets below have moving
    // bodies to deal with.
    playSeconds(lane.f, 1.2);
    EXPECT_GT(lane.pinsDown(), 0);
    // Mid-tumble: both resets at once.
    lane.manager->ResetPins();
    lane.manager->ResetBall();
    // A frame runs before the checks, so they see the lane as the game carries on from the resets
    // and not just the values that were set.
    lane.f.frames(1);
    expectAtPlacesUprightAtRest(*lane.manager);
    EXPECT_LT(glm::distance(lane.ball().transform().position(), start), 0.01f);
    EXPECT_LT(glm::length(ball->velocity()), 0.05f);
    EXPECT_FALSE(ball->isKinematic());
    EXPECT_EQ(lane.pinsDown(), 0);
    // They stand there.
    playSeconds(lane.f, 1.0);
    expectAtPlacesUprightAtRest(*lane.manager);
}

TEST(BowlingLane, UntouchedThePinsStandAMinuteWhereTheyWereStood) {
    Lane lane;
    playSeconds(lane.f, 60.0);
    EXPECT_EQ(lane.pinsDown(), 0);
    expectAtPlacesUprightAtRest(*lane.manager);
}

TEST(BowlingLane, AStraightRollKnocksMostOfThePinsDown) {
    Lane lane;
    swipe(lane.f, kBowlingBallOnScreen, kBowlingBallOnScreen + engine::Vector2{0.f, 600.f});
    playSeconds(lane.f, 3.0);
    EXPECT_GE(lane.pinsDown(), 6);
}

// ResetBall must clear the flag itself, as no frame runs between the call and the check.
TEST(BowlingLane, OneRollPerBallUntilTheBallIsPutBack) {
    Lane lane;
    swipe(lane.f, kBowlingBallOnScreen, kBowlingBallOnScreen + engine::Vector2{0.f, 600.f});
    EXPECT_TRUE(lane.ball().getComponent<BowlingRoll>()->rolled);
    lane.manager->ResetBall();
    EXPECT_FALSE(lane.ball().getComponent<BowlingRoll>()->rolled);
}

struct RollCase {
    const char* name;
    engine::Vector2 drag;
    engine::Vector3 expected;
};
std::ostream& operator<<(std::ostream& os, const RollCase& c) { return os << c.name; }

class RollVelocity : public ::testing::TestWithParam<RollCase> {};

TEST_P(RollVelocity, DownTheLaneByTheDragUpTheScreenDriftingWithItsSidewaysPart) {
    const RollCase& c = GetParam();
    // Built outside any scene, so the result rests on the drag and the component's default
    // settings alone.
    BowlingRoll roll;  // the default lane runs along -x, the bowler's right is +z
    const engine::Vector3 v = roll.RollVelocity(c.drag);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
}

// The rows fix 0.02 of speed per pixel up the screen: 500 pixels give 10. A drag of 60 would give
// 1.2 and is raised to 3, and 2000 would give 40 and is held at 14. Sideways the rate is 0.004, so
// 100 pixels to the right add 0.4 along z without changing the speed down the lane.
INSTANTIATE_TEST_SUITE_P(Cases, RollVelocity,
                         ::testing::Values(RollCase{"ATapIsNoRoll", {5.f, 20.f}, {0.f, 0.f, 0.f}},
                                           RollCase{"ADragBackIsNoRoll", {0.f, -400.f}, {0.f, 0.f, 0.f}},
                                           RollCase{"StraightUp", {0.f, 500.f}, {-10.f, 0.f, 0.f}},
                                           RollCase{"AShortDragStillRollsAtTheLeast", {0.f, 60.f}, {-3.f, 0.f, 0.f}},
                                           RollCase{"ALongDragIsCapped", {0.f, 2000.f}, {-14.f, 0.f, 0.f}},
                                           RollCase{"UpAndRight", {100.f, 500.f}, {-10.f, 0.f, 0.4f}}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
