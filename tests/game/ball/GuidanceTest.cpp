// Guidance along target chains: the computed throw toward the next target, the hop count and its
// labels, slope stops and boost volumes.
#include "../LevelKit.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/BallForceToTargetSystem.hpp"
#include "game/ball/Boost.hpp"
#include "game/ball/TrickEffect.hpp"
#include "game/core/Components.hpp"
#include "game/core/Game.hpp"
#include "game/core/RuntimeData.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quorvik;
using engine::Vector3;

namespace {

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// vectors. A failure shows which axis is off.
void expectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// 0 for the same rotation (q and -q included), growing as they part.
float rotationGap(engine::Quaternion a, engine::Quaternion b) { return 1.f - std::abs(glm::dot(a, b)); }

// --- the throw itself -------------------------------------------------------------------------------

struct ThrowCase {
    const char* name;
    // In degrees, and used in two ways: the speed is worked out as if this were the elevation,
    // while the launch is tilted by it away from straight up. An angle of 30 therefore leaves at
    // 60 degrees of elevation.
    float angle;
    Vector3 to;  // from the origin
    float speed;
    Vector3 velocity;
};
std::ostream& operator<<(std::ostream& out, const ThrowCase& c) { return out << c.name; }

class Throw : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(Throw, SpeedAndVelocityTowardTheTarget) {
    const ThrowCase& c = GetParam();
    const std::optional<TargetThrow> t = ThrowToward(Vector3{0.f}, c.to, c.angle, engine::kGravity.y);
    // Stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(t.has_value());
    EXPECT_NEAR(t->Speed, c.speed, 1e-3f);
    expectNear(t->Velocity, c.velocity, 1e-3f, "velocity");
    // Ties the two results together: turning the up axis by Rotation and scaling it by Speed must
    // give Velocity, so the ball's orientation and its flight cannot disagree.
    expectNear(t->Rotation * engine::kUp * t->Speed, t->Velocity, 1e-5f, "the ball leaves along its own up axis");
}

// With x the horizontal distance, y the height and a the angle, the expected speeds fit the square
// root of |9.81 x² / (2 (y - x tan a) cos² a)|. Level30: 156.96 / (2 · 2.309 · 0.75) = 45.3, whose
// root is 6.73. Diagonal45 uses x = 5, the length of (3, 4), and splits the horizontal speed of
// 4.952 into 3/5 and 4/5 of it.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Throw,
    ::testing::Values(
        // 4 ahead at the same height: speed 6.73 for 30 degrees, leaving steeply at 60 degrees of elevation.
        ThrowCase{"Level30", 30.f, {0.f, 0.f, 4.f}, 6.7313f, {0.f, 5.8295f, 3.3657f}},
        ThrowCase{"Level45", 45.f, {0.f, 0.f, 4.f}, 6.2642f, {0.f, 4.4294f, 4.4294f}},
        // One unit above: the absolute value keeps the speed real (the square root of about 79.9).
        ThrowCase{"OneAbove30", 30.f, {0.f, 1.f, 4.f}, 8.9395f, {0.f, 7.7418f, 4.4697f}},
        ThrowCase{"AlongX30", 30.f, {4.f, 0.f, 0.f}, 6.7313f, {3.3657f, 5.8295f, 0.f}},
        ThrowCase{"Behind30", 30.f, {0.f, 0.f, -4.f}, 6.7313f, {0.f, 5.8295f, -3.3657f}},
        ThrowCase{"Diagonal45", 45.f, {3.f, 0.f, 4.f}, 7.0036f, {2.9713f, 4.9522f, 3.9618f}},
        // Straight above or below the target: speed 0, the ball drops.
        ThrowCase{"StraightBelow", 30.f, {0.f, -2.f, 0.f}, 0.f, {0.f, 0.f, 0.f}},
        ThrowCase{"StraightAbove", 30.f, {0.f, 2.f, 0.f}, 0.f, {0.f, 0.f, 0.f}}),
    [](const ::testing::TestParamInfo<ThrowCase>& row) { return std::string(row.param.name); });

struct NoThrowCase {
    const char* name;
    float angle;
    Vector3 to;
};
std::ostream& operator<<(std::ostream& out, const NoThrowCase& c) { return out << c.name; }
class NoThrow : public ::testing::TestWithParam<NoThrowCase> {};

TEST_P(NoThrow, NoFiniteSpeedGivesNoThrow) {
    EXPECT_FALSE(ThrowToward(Vector3{0.f}, GetParam().to, GetParam().angle, engine::kGravity.y).has_value());
}

// Both rows make y - x tan a zero: 4 - 4 · 1 in the first, 0 - 4 · 0 in the second. Compare the
// StraightBelow row above, where the horizontal distance is zero instead: that is a valid throw of
// speed 0, not a missing one.
INSTANTIATE_TEST_SUITE_P(EdgeCases, NoThrow,
                         ::testing::Values(
                             // The target lies on the line of the angle through the ball: zero denominator.
                             NoThrowCase{"OnTheLineOf45", 45.f, {0.f, 4.f, 4.f}},
                             // A flat throw at the ball's own height.
                             NoThrowCase{"FlatAtTheSameHeight", 0.f, {0.f, 0.f, 4.f}}),
                         [](const ::testing::TestParamInfo<NoThrowCase>& row) { return std::string(row.param.name); });

// --- the system, in a level ------------------------------------------------------------------------

class Guidance : public ::testing::Test, public test::GameFixture {
protected:
    // A hoop in the level is what turns the hop labels on. It stands far from where the balls fly,
    // so it affects nothing else here. Call this first in each test, since the other helpers need
    // the loaded level.
    void open(bool withHoop) {
        test::writeLevelKit(*this);
        // The camera starts with a rotation of its own, so a label left unrotated could not pass
        // for one that faces as the camera does.
        std::vector<test::Json> objects = {test::Json{{"name", "Main Camera"},
                                                      {"tag", "MainCamera"},
                                                      {"rotation", {20, 10, 0}},
                                                      {"components", test::Json::array({{{"type", "Camera"}}})}}};
        if (withHoop) objects.push_back(test::hoop("Far Hoop", {50.f, 50.f, 50.f}));
        test::writeLevel(*this, "Guidance", 1, objects);
        load("Guidance");
        frames(1);
        test::startPlay(*this);
    }
    Ball& ballAt(Vector3 p) {
        Ball& b = test::addBall(*this, p);
        // The worked numbers assume flight under gravity alone; drag would make the ball land
        // short.
        b.Rigidbody->setDrag(0.f);
        return b;
    }
    // Writes the event a chain contact would leave on the ball. Only the position of a target is
    // needed, so these levels contain no target objects.
    static void aim(Ball& b, Vector3 target, float angle, bool ignore = false) {
        b.Entity.get<TargetEvent>() = TargetEvent{target, angle, ignore};
    }
    // Runs the update group without a physics step. Velocities read right after it are the launch
    // values, and the ball has not moved yet.
    void pass() { test::gameOf(*this)._systems->run(); }
    static std::vector<TrickEffect*> labels() { return engine::scenes().findObjectsOfType<TrickEffect>(); }
};

TEST_F(Guidance, TheLevelThrowLandsOnTheTarget) {
    open(false);
    Ball& b = ballAt({0.f, 5.f, 0.f});
    aim(b, {0.f, 5.f, 4.f}, 30.f);
    pass();
    expectNear(b.Rigidbody->velocity(), {0.f, 5.8295f, 3.3657f}, 1e-3f, "launch");
    EXPECT_NEAR(engine::eulerAngles(b.transform().rotation()).x, 30.f, 1e-3f) << "pitched by the angle";

    // Follow the flight step by step until it comes back down through its starting height.
    Vector3 previous = b.transform().position();
    float t = 0.f;
    // The limit of 200 steps is 4 seconds of flight. If the ball never comes down, t stays 0 and
    // the check after the loop fails.
    for (int step = 1; step < 200; ++step) {
        fixedSteps(1);
        const Vector3 now = b.transform().position();
        if (now.y < 5.f && previous.y >= 5.f) {
            // The share of this step that passed before the ball crossed its starting height. From
            // 5.04 down to 4.98, k is 0.04 / 0.06, about 0.67, and time and distance are both
            // interpolated with it.
            const float k = (previous.y - 5.f) / (previous.y - now.y);
            t = (static_cast<float>(step) - 1.f + k) * 0.02f;
            // Within one step's travel (0.07): the integrator's own error.
            EXPECT_NEAR(previous.z + k * (now.z - previous.z), 4.f, 0.08f) << "lands 4 units ahead";
            break;
        }
        previous = now;
    }
    // Rising at 5.8295 against 9.81 takes 0.594 s, so the flight lasts 1.19 s; at 3.3657 forward
    // that covers the 4 units. A level throw lands on its target because elevations of 30 and 60
    // degrees have the same range at the same speed.
    EXPECT_NEAR(t, 1.19f, 0.03f) << "rises for about 0.594 s and falls as long";
}

TEST_F(Guidance, AThrowToATargetAboveOvershootsIt) {
    // Launched at 60 degrees of elevation with the speed for 30: 3 units up at the target's distance.
    open(false);
    Ball& b = ballAt({0.f, 5.f, 0.f});
    // The speed for one unit up is 8.94, which gives 7.742 upward and 4.470 forward. The ball is 4
    // units ahead after 0.895 s, at 7.742 · 0.895 - 4.905 · 0.895² = 3 above its start, hence the
    // height of 8 expected below.
    aim(b, {0.f, 6.f, 4.f}, 30.f);
    pass();
    Vector3 previous = b.transform().position();
    for (int step = 0; step < 200; ++step) {
        fixedSteps(1);
        const Vector3 now = b.transform().position();
        if (now.z >= 4.f) {
            const float k = (4.f - previous.z) / (now.z - previous.z);
            EXPECT_NEAR(previous.y + k * (now.y - previous.y), 8.f, 0.1f);
            // Leaving here keeps the failure after the loop for a flight that never gets 4 units
            // ahead.
            return;
        }
        previous = now;
    }
    FAIL() << "the ball never reached the target's distance";
}

TEST_F(Guidance, HopsCountAndShowLabelsOnHoopLevels) {
    open(true);
    EXPECT_TRUE(test::runtimeOf(*this).ShowBallEffect);
    test::TraceLog trace;
    Ball& b = ballAt({0.f, 5.f, 0.f});
    // Copied before the camera is turned below, because the first label must keep this view.
    const engine::Quaternion firstView = object("Main Camera").transform().rotation();

    aim(b, {0.f, 5.f, 4.f}, 30.f);
    pass();
    // Turning the camera between the two hops tells a label that keeps its rotation from one that
    // follows the camera. No physics step runs in between, so both throws start from the same
    // place.
    object("Main Camera").transform().setEulerAngles({0.f, 45.f, 0.f});
    aim(b, {2.f, 5.f, 4.f}, 45.f);
    pass();

    EXPECT_EQ(b.Entity.get<BallComponent>().Jumps, 2);
    EXPECT_FALSE(b.Entity.has<TargetEvent>());
    // The indices below expect the labels in the order they were made, first hop first.
    const auto shown = labels();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->Label->text, "x1");
    EXPECT_EQ(shown[1]->Label->text, "x2");
    EXPECT_TRUE(engine::approxEqual(shown[0]->transform().position(), {0.f, 5.f, 0.f})) << "made where the ball was";
    EXPECT_LT(rotationGap(shown[0]->Label->transform().rotation(), firstView), 1e-6f)
        << "faces as the camera did when it was made";
    EXPECT_LT(rotationGap(shown[1]->Label->transform().rotation(), object("Main Camera").transform().rotation()), 1e-6f);

    const auto hops = trace.ofType("hop");
    ASSERT_EQ(hops.size(), 2u);
    EXPECT_EQ(hops[0]["jumps"], 1);
    EXPECT_EQ(hops[1]["jumps"], 2);
    EXPECT_NEAR(hops[0]["velocity"][1].get<float>(), 5.8295f, 1e-3f);
}

TEST_F(Guidance, AHopTowardAnIgnoredTargetIsNotCounted) {
    open(true);
    Ball& b = ballAt({0.f, 5.f, 0.f});
    // The last argument marks the target as ignored. This level does show labels, so their absence
    // comes from the mark and not from the level.
    aim(b, {0.f, 5.f, 4.f}, 30.f, true);
    pass();
    EXPECT_EQ(b.Entity.get<BallComponent>().Jumps, 0);
    EXPECT_TRUE(labels().empty());
    EXPECT_GT(b.Rigidbody->velocity().y, 5.f) << "but thrown all the same";
}

TEST_F(Guidance, LoopLevelsCountHopsWithoutLabels) {
    open(false);
    EXPECT_FALSE(test::runtimeOf(*this).ShowBallEffect);
    Ball& b = ballAt({0.f, 5.f, 0.f});
    aim(b, {0.f, 5.f, 4.f}, 30.f);
    pass();
    EXPECT_EQ(b.Entity.get<BallComponent>().Jumps, 1);
    EXPECT_TRUE(labels().empty());
}

TEST_F(Guidance, ABallAtItsTargetEndsThePass) {
    open(false);
    Ball& first = ballAt({0.f, 5.f, 0.f});
    Ball& second = ballAt({3.f, 5.f, 0.f});
    // A distance of a millionth counts as being at the target, which leaves no direction to throw
    // in. The pass stops at this ball, so the order in which the balls were added matters to the
    // test.
    aim(first, {0.f, 5.f, 0.000001f}, 30.f);
    aim(second, {3.f, 5.f, 4.f}, 30.f);
    pass();
    EXPECT_TRUE(first.Entity.has<TargetEvent>()) << "kept for the next pass";
    EXPECT_TRUE(second.Entity.has<TargetEvent>()) << "behind it in the filter: not handled in this pass";
    EXPECT_EQ(second.Rigidbody->velocity(), Vector3(0.f));

    // Moving the ball back puts the kept target 4 units ahead. The next pass can then throw it
    // from the same event and go on to the second ball.
    first.transform().setPosition({0.f, 5.f, -4.f});
    pass();
    EXPECT_FALSE(first.Entity.has<TargetEvent>());
    EXPECT_FALSE(second.Entity.has<TargetEvent>());
    EXPECT_EQ(second.Entity.get<BallComponent>().Jumps, 1);
}

// Unlike a ball standing at its target, this one loses its event without being thrown. Velocity,
// rotation, hop count, labels and trace must all stay untouched, so the lack of a speed has to be
// found before any of them is written.
TEST_F(Guidance, NoFiniteSpeedKeepsTheBallFlyingAsItWas) {
    open(true);
    test::TraceLog trace;
    Ball& b = ballAt({0.f, 5.f, 0.f});
    b.Rigidbody->setVelocity({1.f, 2.f, 3.f});
    b.transform().setEulerAngles({0.f, 30.f, 0.f});
    const engine::Quaternion rotation = b.transform().rotation();
    aim(b, {0.f, 9.f, 4.f}, 45.f);  // on the 45 degree line through the ball
    // Counted before the pass so that a message about a refused velocity would show as an extra
    // line.
    const size_t logBefore = logLines().size();
    pass();
    EXPECT_EQ(b.Rigidbody->velocity(), Vector3(1.f, 2.f, 3.f));
    EXPECT_TRUE(engine::isFinite(b.Rigidbody->velocity()));
    EXPECT_LT(rotationGap(b.transform().rotation(), rotation), 1e-6f);
    EXPECT_EQ(b.Entity.get<BallComponent>().Jumps, 0) << "no throw, no hop";
    EXPECT_FALSE(b.Entity.has<TargetEvent>());
    EXPECT_TRUE(labels().empty());
    EXPECT_TRUE(trace.ofType("hop").empty());
    EXPECT_EQ(logLines().size(), logBefore) << "nothing was refused by the physics";
    // A velocity or rotation that is not finite would spread to the position once physics moves
    // the ball, so a few steps are run before the last check.
    fixedSteps(3);
    EXPECT_TRUE(engine::isFinite(b.transform().position()));
}

TEST_F(Guidance, ALabelRemovesItselfAfterItsTime) {
    open(true);
    Ball& b = ballAt({0.f, 5.f, 0.f});
    aim(b, {0.f, 5.f, 4.f}, 30.f);
    frames(1);
    ASSERT_EQ(labels().size(), 1u);
    // One second of game time is 1/1.3 s of real time: 46 frames.
    frames(40);
    // After 41 frames the label is about 0.89 s old in game time, and after the next ten about 1.1
    // s. The two checks lie on either side of its one second.
    EXPECT_EQ(labels().size(), 1u);
    frames(10);
    EXPECT_TRUE(labels().empty());
}

// --- slopes -----------------------------------------------------------------------------------------

TEST_F(Guidance, ALandingOnASlopeStopsTheBallOnce) {
    open(false);
    Ball& b = ballAt({0.f, 5.f, 0.f});
    b.Rigidbody->setVelocity({1.f, -2.f, 3.f});
    b.Rigidbody->setAngularVelocity({0.f, 4.f, 0.f});
    // Puts the landing on the ball by hand, as the contact classification would after a slope
    // contact.
    b.Entity.get<SlopeEvent>();
    pass();
    EXPECT_EQ(b.Rigidbody->velocity(), Vector3(0.f));
    EXPECT_EQ(b.Rigidbody->angularVelocity(), Vector3(0.f, 4.f, 0.f)) << "spin is kept";
    EXPECT_TRUE(b.Entity.has<SlopeFlag>());

    b.Rigidbody->setVelocity({1.f, -2.f, 3.f});
    // The classification would raise no event while the flag is set, so this checks that the slope
    // system refuses a second stop on its own.
    b.Entity.get<SlopeEvent>();
    pass();
    EXPECT_EQ(b.Rigidbody->velocity(), Vector3(1.f, -2.f, 3.f)) << "still flagged: no second stop";
}

// --- boosts ------------------------------------------------------------------------------------------

struct BoostCase {
    const char* name;
    bool target;
    // The share of the old velocity replaced by DirectionForce * ValueForce. Values above 1 act as
    // 1.
    float lerp;
    Vector3 velocityAfterCall;   // right after the callback
    Vector3 velocityAfterStep;   // after the physics step that applies the force (no gravity)
};
std::ostream& operator<<(std::ostream& out, const BoostCase& c) { return out << c.name; }
class BoostPush : public ::testing::TestWithParam<BoostCase> {};

// The callback does two things: it blends the velocity at once and adds a force that acts in the
// next step. HalfBlend: halfway from (1, 0, 0) to (0, 0, 6) is (0.5, 0, 3), and the force of 6 on
// mass 2 then adds 0.06 along z.
TEST_P(BoostPush, ForceAndBlend) {
    const BoostCase& c = GetParam();
    test::GameFixture f;
    f.write("scenes/Boosts.json", R"({"objects": [
      {"name": "Aim", "position": [0, 10, 0]},
      {"name": "Boost", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
        {"type": "Boost", "DirectionForce": [0, 0, 2], "TargetDirection": "Aim", "ValueForce": 3}]},
      {"name": "Body", "position": [0, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.25},
        {"type": "Rigidbody", "mass": 2, "useGravity": false, "velocity": [1, 0, 0]}]}]})");
    f.load("Boosts");
    auto& boost = *f.object("Boost").getComponent<Boost>();
    // The mode and the blend are set on the loaded component, so one scene serves all rows.
    boost.Target = c.target;
    boost.ValueLerp = c.lerp;
    auto& body = *f.object("Body").getComponent<engine::Rigidbody>();

    // Called directly, so the blended velocity can be read before the step adds the effect of the
    // force.
    boost.onTriggerStay(*f.object("Body").getComponent<engine::Collider>());
    expectNear(body.velocity(), c.velocityAfterCall, 1e-5f, "after the callback");
    engine::physics().step();
    expectNear(body.velocity(), c.velocityAfterStep, 1e-4f, "after the step");
}

// Force push * 3 on a body of mass 2 for 0.02 s adds push * 0.03 to its velocity.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoostPush,
    ::testing::Values(BoostCase{"OnlyTheForce", false, 0.f, {1.f, 0.f, 0.f}, {1.f, 0.f, 0.06f}},
                      BoostCase{"FullBlend", false, 1.f, {0.f, 0.f, 6.f}, {0.f, 0.f, 6.06f}},
                      BoostCase{"HalfBlend", false, 0.5f, {0.5f, 0.f, 3.f}, {0.5f, 0.f, 3.06f}},
                      BoostCase{"BlendClampedToOne", false, 4.f, {0.f, 0.f, 6.f}, {0.f, 0.f, 6.06f}},
                      // Target mode pushes toward the aim point (normalised) and still blends along DirectionForce.
                      BoostCase{"TowardTheTarget", true, 0.f, {1.f, 0.f, 0.f}, {1.f, 0.03f, 0.f}},
                      BoostCase{"TowardTheTargetFullBlend", true, 1.f, {0.f, 0.f, 6.f}, {0.f, 0.03f, 6.f}}),
    [](const ::testing::TestParamInfo<BoostCase>& row) { return std::string(row.param.name); });

// The volume is 40 long along the push, so at about 6 units a second the body is still well inside
// after five steps. Here the physics delivers the callbacks itself. The blend resets the velocity
// instead of adding to it, so it stays near 6; the tolerance covers what the force adds on top.
TEST(BoostVolume, PushesWhatStaysInsideAtEveryStep) {
    test::GameFixture f;
    f.write("scenes/Boosts.json", R"({"objects": [
      {"name": "Aim", "position": [0, 10, 0]},
      {"name": "Boost", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 40]},
        {"type": "Boost", "DirectionForce": [0, 0, 2], "TargetDirection": "Aim", "ValueForce": 3, "ValueLerp": 1}]},
      {"name": "Body", "components": [{"type": "SphereCollider", "radius": 0.25},
        {"type": "Rigidbody", "useGravity": false}]}]})");
    f.load("Boosts");
    f.fixedSteps(5);
    auto& body = *f.object("Body").getComponent<engine::Rigidbody>();
    EXPECT_NEAR(body.velocity().z, 6.f, 0.2f) << "set to DirectionForce * ValueForce at every step inside";
    EXPECT_GT(body.transform().position().z, 0.f);
}

}  // namespace
