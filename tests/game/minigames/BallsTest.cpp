// The balls of the timed mini-games: the basketball's flick and what becomes of a thrown ball, the soccer
// ball's kick (a swipe straight up still goes forward), its fade with the material switched to
// transparent blending, the targets' points once per ball, and the hoop's two points for a ball that drops
// through it.
#include "MiniGameKit.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/minigames/Basket.hpp"
#include "game/minigames/Basketball.hpp"
#include "game/minigames/Shooting.hpp"
#include "game/minigames/Soccer.hpp"
#include "game/minigames/SoccerBall.hpp"
#include "game/minigames/Target.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace Quorvik;
using test::GameFixture;
using namespace minigames;

namespace {

// Each axis is checked by itself against an absolute tolerance, and the checks are non-fatal, so
// one failing run shows every axis that is off.
void expectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// --- the flick ------------------------------------------------------------------------------------

struct FlickCase {
    const char* name;
    // Only the drag's x changes between cases. The test gives each drag the same y values, 500 to
    // 900, so that the expected y and z can be seen to come from the forces alone.
    float fromX, toX;
    int forceX, forceY, forceZ;
    engine::Vector3 expected;
};
// Lets the test framework print a case by its name in a failure, where it would otherwise dump the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const FlickCase& c) { return os << c.name; }

class FlickForce : public ::testing::TestWithParam<FlickCase> {};

TEST_P(FlickForce, SidewaysFromTheDragsXAndFixedUpAndForward) {
    const FlickCase& c = GetParam();
    // The x force is the drag's x distance times forceX: from 300 to 400 with forceX 2 gives 200,
    // and from 500 to 450 with forceX 3 gives -150. The 400 pixels of upward drag add nothing, as
    // y and z are forceY and forceZ unchanged.
    const engine::Vector3 f = Shooting::FlickForce({c.fromX, 500.f, 0.f}, {c.toX, 900.f, 0.f}, c.forceX, c.forceY, c.forceZ);
    expectNear(f, c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlickForce,
                         ::testing::Values(FlickCase{"HundredPixelsRightTimesTwo", 300.f, 400.f, 2, 1400, 800, {200.f, 1400.f, 800.f}},
                                           FlickCase{"Leftwards", 500.f, 450.f, 3, 10, 20, {-150.f, 10.f, 20.f}},
                                           FlickCase{"StraightUp", 540.f, 540.f, 1, 1400, 800, {0.f, 1400.f, 800.f}}),
                         [](const auto& row) { return std::string(row.param.name); });

// A waiting ball is known by its Shooting component, which a thrown ball loses shortly after the
// throw. Until then this can still return the thrown ball, so the tests play some time before
// asking for the next one. It returns nullptr when no ball has the component.
engine::SceneObject* waitingBasketball() {
    for (Shooting* s : engine::scenes().findObjectsOfType<Shooting>()) return &s->object();
    return nullptr;
}

TEST(Basketball, AFlickOffTheBallThrowsItOnceThenTheNextBallComesAndTheThrownOneGoesTenSecondsLater) {
    GameFixture f;
    f.load("Basketball");
    f.frames(1);
    engine::scenes().findObjectOfType<Basketball>()->startGame();
    f.frames(3);
    engine::SceneObject* ball = waitingBasketball();
    ASSERT_NE(ball, nullptr);
    // The Ref outlives the ball it names and reads as null once the object is destroyed, which is
    // how the end of the ball is detected. The raw pointers `ball` and `body` must not be used
    // after that point.
    const engine::Ref<engine::SceneObject> thrown = ball;
    auto* body = ball->getComponent<engine::Rigidbody>();
    ASSERT_TRUE(body->isKinematic());

    // A press on the ball and a move that stays on it throw nothing.
    press(f, kBasketballOnScreen);
    // 30 pixels up is still on the ball, while the 400 pixels of the next move are well off it.
    // The throw is triggered by leaving the ball and not by the distance moved.
    moveTo(f, kBasketballOnScreen + engine::Vector2{0.f, 30.f});
    EXPECT_TRUE(body->isKinematic());
    // Leaving the ball while held throws it: one step of the fixed force on a ball of mass 4.
    moveTo(f, kBasketballOnScreen + engine::Vector2{0.f, 400.f});
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(ball->getComponent<Shooting>()->shooting);
    f.frames(1);
    const float mass = body->mass();
    // The speed gained is force times step over mass: with mass 4 that is 1400 * 0.02 / 4 = 7 up
    // and 800 * 0.02 / 4 = 4 forward. The drag was straight up, so x stays 0. The tolerance of 0.5
    // leaves room for what gravity takes from the upward part.
    expectNear(body->velocity(), {0.f, 1400.f * 0.02f / mass, 800.f * 0.02f / mass}, 0.5f);
    // The ball has already flown by now, so this only ends the touch. Without it the pointer would
    // stay down for the rest of the test.
    release(f, kBasketballOnScreen + engine::Vector2{0.f, 400.f});

    playSeconds(f, 0.35);
    EXPECT_EQ(thrown->getComponent<Shooting>(), nullptr) << "a thrown ball can no longer be flicked";
    engine::SceneObject* next = waitingBasketball();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, thrown.get());
    EXPECT_TRUE(next->getComponent<engine::Rigidbody>()->isKinematic());

    // With the 0.35 s already played this comes to about 10.15 s after the throw, just past the
    // ten seconds a thrown ball is kept.
    playSeconds(f, 9.8);
    EXPECT_FALSE(thrown.get()) << "the thrown ball is gone 10 s after the throw";
    EXPECT_NE(waitingBasketball(), nullptr) << "the waiting ball stays";
}

TEST(Basketball, ADragThatStartsOffTheBallThrowsNothing) {
    GameFixture f;
    f.load("Basketball");
    f.frames(1);
    engine::scenes().findObjectOfType<Basketball>()->startGame();
    f.frames(1);
    engine::SceneObject* ball = waitingBasketball();
    ASSERT_NE(ball, nullptr);
    // The drag ends at the same point as the successful throw above and never crosses the ball on
    // its way, so what differs is that the press did not land on the ball.
    swipe(f, {100.f, 300.f}, kBasketballOnScreen + engine::Vector2{0.f, 400.f});
    EXPECT_TRUE(ball->getComponent<engine::Rigidbody>()->isKinematic());
}

// --- the hoop -------------------------------------------------------------------------------------

// A free ball placed by the hoop's scoring volume with a velocity; the points once it has passed.
int pointsFor(engine::Vector3 offset, engine::Vector3 velocity) {
    // Each call loads the scene anew in a fixture of its own, so no ball or velocity carries over
    // from one case to the next.
    GameFixture f;
    f.load("Basketball");
    f.frames(1);
    engine::scenes().findObjectOfType<Basketball>()->startGame();
    f.frames(1);
    // The score is static and belongs to the class, not to the scene. Zeroing it just before the
    // ball is placed makes the returned value the points of this ball alone.
    Basketball::score = 0;
    const engine::Vector3 hoop = f.object("Hoop").transform().position();
    // The ball is cloned straight from the prefab and placed relative to the hoop, so these cases
    // depend on neither the flick nor its aim.
    engine::SceneObject& ball = engine::scenes().instantiate(engine::assets().prefab("@prefabs/Basketball"), hoop + offset, engine::identityRotation());
    auto* body = ball.getComponent<engine::Rigidbody>();
    // A ball from this prefab waits as a kinematic body, which gravity does not move. It has to be
    // freed before it can fall or carry the velocity set next.
    body->setIsKinematic(false);
    body->setVelocity(velocity);
    playSeconds(f, 1.5);
    return Basketball::score;
}

TEST(Basket, ABallDroppingThroughTheRingFromAboveScoresTwo) { EXPECT_EQ(pointsFor({0.f, 0.6f, 0.f}, {0.f, -1.f, 0.f}), 2); }

TEST(Basket, ABallThrownUpThroughTheRingFromBelowScoresNothing) {
    EXPECT_EQ(pointsFor({0.f, -0.8f, 0.f}, {0.f, 4.5f, 0.f}), 0) << "up through the ring, and down through it is the only score";
}

// Same height and velocity as the scoring drop, but moved 1.2 sideways and 0.6 in depth, so that
// only the position can make the difference.
TEST(Basket, ABallMissingTheRingScoresNothing) { EXPECT_EQ(pointsFor({1.2f, 0.6f, -0.6f}, {0.f, -1.f, 0.f}), 0); }

// --- the kick -------------------------------------------------------------------------------------

struct KickCase {
    const char* name;
    engine::Vector3 swipe;
    int force;
    engine::Vector3 expected;
};
std::ostream& operator<<(std::ostream& os, const KickCase& c) { return os << c.name; }

class KickForce : public ::testing::TestWithParam<KickCase> {};

TEST_P(KickForce, SidewaysAndUpAsTheSwipeForwardByItsLength) {
    const KickCase& c = GetParam();
    // x and y are the swipe's own parts times the force, and z is the swipe's whole length times
    // the force. For (3, 4, 0) and force 2 the length is 5, which gives (6, 8, 10). For (0, 0, 2)
    // and force 5 the result is 10 and not 20, because the swipe's own z is not added on top of
    // the length.
    expectNear(SoccerBall::KickForce(c.swipe, c.force), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, KickForce,
                         ::testing::Values(KickCase{"StraightUpStillGoesForward", {0.f, 1.f, 0.f}, 10, {0.f, 10.f, 10.f}},
                                           KickCase{"UpAndRight", {3.f, 4.f, 0.f}, 2, {6.f, 8.f, 10.f}},
                                           KickCase{"TheSwipesDepthOnlyCountsInTheLength", {0.f, 0.f, 2.f}, 5, {0.f, 0.f, 10.f}}),
                         [](const auto& row) { return std::string(row.param.name); });

SoccerBall* waitingSoccerBall() {
    // A kicked soccer ball keeps its SoccerBall component while it flies and fades, so unlike the
    // basketball it can't be told by the component. The kinematic body marks the one that waits.
    // Every SoccerBall in the scene must have a Rigidbody, since the pointer is used unchecked.
    for (SoccerBall* b : engine::scenes().findObjectsOfType<SoccerBall>())
        if (b->object().getComponent<engine::Rigidbody>()->isKinematic()) return b;
    return nullptr;
}

TEST(SoccerBall, ATapDoesNotKickASwipeUpKicksForwardOnceAndTheBallFadesOut) {
    GameFixture f;
    f.load("Soccer");
    f.frames(1);
    engine::scenes().findObjectOfType<Soccer>()->startGame();
    f.frames(3);
    SoccerBall* ball = waitingSoccerBall();
    ASSERT_NE(ball, nullptr);
    // Needed at the end of the test, when the ball is destroyed and only a Ref can still be asked
    // whether it exists.
    const engine::Ref<engine::SceneObject> kicked = &ball->object();
    auto* body = ball->object().getComponent<engine::Rigidbody>();

    press(f, kSoccerBallOnScreen);
    release(f, kSoccerBallOnScreen);
    EXPECT_TRUE(body->isKinematic()) << "a release without movement ignores the press";

    // Straight up the screen: no sideways push, and a forward push as large as the upward one.
    swipe(f, kSoccerBallOnScreen, kSoccerBallOnScreen + engine::Vector2{0.f, 500.f});
    EXPECT_FALSE(body->isKinematic());
    f.frames(1);
    const engine::Vector3 v = body->velocity();
    EXPECT_NEAR(v.x, 0.f, 1e-3f);
    // Without this lower bound the comparison of z with y would also pass for a ball that had
    // hardly moved.
    EXPECT_GT(v.z, 5.f);
    EXPECT_NEAR(v.z, v.y, 0.6f);  // less what gravity took from the upward part since the kick
    // A second swipe on the moving ball is ignored.
    const engine::Vector3 before = body->velocity();
    // This swipe goes 300 pixels sideways, so an accepted second kick would show clearly in x. It
    // takes ten frames: the press, eight moves and the release. Gravity changes y over that time,
    // so only x and z are compared with the velocity before.
    swipe(f, kSoccerBallOnScreen, kSoccerBallOnScreen + engine::Vector2{300.f, 100.f});
    EXPECT_NEAR(body->velocity().x, before.x, 0.05f);
    EXPECT_NEAR(body->velocity().z, before.z, 0.05f);

    playSeconds(f, 0.3);
    EXPECT_NE(waitingSoccerBall(), nullptr) << "the next ball comes 0.3 s after the kick";

    // Fading starts `lifetime` seconds after the kick, with the material switched to transparent blending.
    SoccerBall& fading = *kicked->getComponent<SoccerBall>();
    const auto renderers = kicked->getComponentsInChildren<engine::MeshRenderer>();
    ASSERT_FALSE(renderers.empty());
    // The material must start out opaque, or the blended state found later would not prove that
    // the fade switched it.
    EXPECT_FALSE(renderers[0]->material.blendState().blended);
    // 0.3 s of the lifetime were played above, so they are taken off, and 0.2 s are added to land
    // inside the fade. The time must stay short of the whole fade, or the ball and the renderers
    // held here would already be gone.
    playSeconds(f, fading.lifetime - 0.3 + 0.2);
    ASSERT_TRUE(fading.decreaseAlpha);
    // The list includes the renderers of child objects, and each one must have been switched and
    // faded, or part of the ball would stay solid.
    for (engine::MeshRenderer* r : renderers) {
        const engine::Material& m = r->material;
        EXPECT_TRUE(m.blendState().blended);
        EXPECT_EQ(m.blendState().queue, 3000);
        EXPECT_EQ(m.getFloat("_Mode"), 3.f);
        EXPECT_EQ(m.getInt("_SrcBlend"), 5);
        EXPECT_EQ(m.getInt("_DstBlend"), 10);
        EXPECT_EQ(m.getInt("_ZWrite"), 0);
        // Of the three keywords exactly this one may be on, so the switch has to turn the other
        // two off as well as turn this one on.
        EXPECT_TRUE(m.isKeywordEnabled("_ALPHABLEND_ON"));
        EXPECT_FALSE(m.isKeywordEnabled("_ALPHATEST_ON"));
        EXPECT_FALSE(m.isKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
        EXPECT_LT(r->getColor().a, 1.f);
        // The alpha drawn must be the alpha the component counts down, not a copy that lags behind
        // it.
        EXPECT_NEAR(r->getColor().a, fading.alpha, 1e-6f);
    }
    // Alpha falls from 1 by `fadespeed` per second, so a whole fade lasts 1 / fadespeed seconds: a
    // speed of 2 would need half a second. The extra 0.1 s covers the frame in which the ball is
    // removed.
    playSeconds(f, 1.f / fading.fadespeed + 0.1);
    EXPECT_FALSE(kicked.get()) << "gone once its alpha reached zero";
}

// --- the targets ----------------------------------------------------------------------------------

struct TargetCase {
    OptionsList kind;
    int points;
    const char* effect;  // the template cloned, or nullptr
};
std::ostream& operator<<(std::ostream& os, const TargetCase& c) { return os << c.points; }

class TargetPoints : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetPoints, ABallScoresTheTargetsPointsOnceWithItsEffect) {
    const TargetCase& c = GetParam();
    GameFixture f;
    // One small scene serves all four kinds. Target carries all three effects so that a wrong
    // choice would show, Second is worth points of its own, Ball sits away from the origin so that
    // the effect's place can be told, and Crate has a collider but no SoccerBall.
    f.write("scenes/Targets.json", R"({"objects": [
      {"name": "Target", "components": [{"type": "BoxCollider", "isTrigger": true},
        {"type": "Target", "effect1": "@prefabs/GoldBurst", "effect2": "@prefabs/SilverBurst", "effect3": "@prefabs/BronzeBurst"}]},
      {"name": "Second", "components": [{"type": "BoxCollider", "isTrigger": true},
        {"type": "Target", "addScore": "ninetyPoints", "effect1": "@prefabs/GoldBurst"}]},
      {"name": "Ball", "position": [1, 2, 3], "components": [{"type": "SphereCollider"}, {"type": "SoccerBall"}]},
      {"name": "Crate", "components": [{"type": "BoxCollider"}]}]})");
    f.load("Targets");
    f.frames(1);
    Soccer::score = 0;
    Target& target = *f.object("Target").getComponent<Target>();
    target.addScore = c.kind;
    engine::Collider& ball = *f.object("Ball").getComponent<engine::Collider>();
    // The trigger is called directly, so the result does not depend on a physics step bringing the
    // colliders together. The crate goes first, while the score is still 0.
    target.onTriggerEnter(*f.object("Crate").getComponent<engine::Collider>());
    EXPECT_EQ(Soccer::score, 0) << "only soccer balls score";
    target.onTriggerEnter(ball);
    EXPECT_EQ(Soccer::score, c.points);
    // The mark is kept on the ball and not on the target, which is what lets it stop a second
    // target from scoring the same ball.
    EXPECT_TRUE(f.object("Ball").getComponent<SoccerBall>()->hasTriggered);
    const std::vector<std::string> bursts{"Gold Burst", "Silver Burst", "Bronze Burst"};
    int clones = 0;
    for (const auto& o : f.scene().objects()) {
        // Looks for any of the three bursts, not just the expected one, so a wrong effect is
        // caught by its name and a surplus one by the count.
        if (std::find(bursts.begin(), bursts.end(), o->name) == bursts.end()) continue;
        ++clones;
        EXPECT_EQ(o->name, std::string(c.effect ? c.effect : ""));
        EXPECT_TRUE(engine::approxEqual(o->transform().position(), {1.f, 2.f, 3.f}));
        // Compares only the direction the effect faces after the turn of -90 degrees about x. A
        // roll around that direction would not be noticed.
        EXPECT_TRUE(engine::approxEqual(o->transform().forward(), engine::euler(-90.f, 0.f, 0.f) * engine::kForward));
    }
    EXPECT_EQ(clones, c.effect ? 1 : 0);
    // The same ball again, or into the next target: no more points.
    target.onTriggerEnter(ball);
    // Second is worth 90, so a repeated score would show: the ten-point case would read 100
    // instead of 10.
    f.object("Second").getComponent<Target>()->onTriggerEnter(ball);
    EXPECT_EQ(Soccer::score, c.points);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TargetPoints,
                         ::testing::Values(TargetCase{OptionsList::ninetyPoints, 90, "Gold Burst"},
                                           TargetCase{OptionsList::sixtyPoints, 60, "Silver Burst"},
                                           TargetCase{OptionsList::thirtyPoints, 30, "Bronze Burst"},
                                           TargetCase{OptionsList::tenPoints, 10, nullptr}),
                         [](const auto& row) { return std::to_string(row.param.points); });

}  // namespace
