// Level start: the actors bound once, the screens handed the world, the marker found, the time scale,
// the throw power and the first state.
#include "../LevelKit.hpp"

#include "engine/physics/Physics.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"
#include "game/core/Progress.hpp"
#include "game/input/Mark.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace Quorvik;

namespace {

// Starts a level without running a frame and checks what initialisation leaves behind: the
// entities of the actors, the world in the screens, the marker, the time scale, the throw power
// and the request for the first state. Balls come from a prefab with a few fields overridden and
// are kinematic, so physics does not move them. Because open() stops before the first frame, the
// state request can still be seen waiting; one test then runs a frame to watch it go. The power
// cases repeat the same start with values stored beforehand.
test::Json placedBall(const std::string& name, engine::Vector3 at, bool playable, bool active = true) {
    test::Json o = {{"prefab", "prefabs/TestBall"},
                    {"name", name},
                    {"position", {at.x, at.y, at.z}},
                    {"override", {{"Ball", {{"_playable", playable}}}, {"Rigidbody", {{"isKinematic", true}}}}}};
    // Written just for inactive balls; an object without this field is active.
    if (!active) o["active"] = false;
    return o;
}

class LevelStartFlow : public ::testing::Test, public test::GameFixture {
protected:
    // Loads the level and starts its Game, without running a frame: the state after initialisation.
    void open(std::vector<test::Json> objects) {
        test::writeLevelKit(*this);
        test::writeLevel(*this, "Start", 1, objects);
        load("Start");
        // Runs the start step by itself; a whole frame would also handle the first state request,
        // which a test below wants to find.
        engine::scenes().runStarts();
    }
    Ball& ball(const std::string& name) const { return *object(name).getComponent<Ball>(); }
};

TEST_F(LevelStartFlow, EveryActiveActorIsBoundOnce) {
    // Four balls for three outcomes: two that play, one that is active but does not play, and one
    // that is inactive.
    open({placedBall("Ball One", {0.f, 1.f, 0.f}, true), placedBall("Ball Two", {1.f, 1.f, 0.f}, true),
          placedBall("Held", {2.f, 1.f, 0.f}, false), placedBall("Stored", {3.f, 1.f, 0.f}, true, false)});
    EXPECT_TRUE(ball("Ball One").Entity.isAlive());
    EXPECT_TRUE(ball("Ball Two").Entity.isAlive());
    EXPECT_FALSE(ball("Ball One").Entity == ball("Ball Two").Entity);
    // Ball One, Ball Two and Held make three; Held has no BallComponent, so that count is two.
    EXPECT_EQ(test::countOf<ActorRef>(*this), 3u) << "one entity per active actor";
    EXPECT_EQ(test::countOf<BallComponent>(*this), 2u);
    EXPECT_EQ(ball("Held").Entity.componentTypes().size(), 1u) << "a ball that does not play carries ActorRef only";
    EXPECT_FALSE(ball("Stored").Entity.isAlive()) << "inactive actors are left unbound";
    EXPECT_EQ(ball("Ball One").World, test::gameOf(*this)._world.get());
}

TEST_F(LevelStartFlow, ScreensMarkerTimeScaleAndFirstState) {
    open({{{"name", "Landing"}, {"components", test::Json::array({{{"type", "Mark"}, {"View", "Landing"}}})}}});
    Game& game = test::gameOf(*this);
    for (Screen* screen : engine::scenes().findObjectsOfType<Screen>()) EXPECT_EQ(screen->World, game._world.get());
    EXPECT_EQ(game._scene->Marker.get(), object("Landing").getComponent<Mark>());
    EXPECT_FLOAT_EQ(engine::time().timeScale(), 1.3f);
    // The first state is asked for and not yet entered, so exactly one request waits here.
    EXPECT_EQ(test::countOf<ChangeGameStateEvent>(*this), 1u);
    for (engine::ecs::Entity e : game._world->filter({engine::ecs::typeId<ChangeGameStateEvent>()}, {}).iterate())
        EXPECT_EQ(e.get<ChangeGameStateEvent>().State, GameState::BeforePlay);
    EXPECT_FALSE(test::runtimeOf(*this).ShowBallEffect) << "no hoops";
    frames(1);
    EXPECT_EQ(test::countOf<ChangeGameStateEvent>(*this), 0u) << "handled by the first run, then removed";
}

TEST_F(LevelStartFlow, WithoutAMarkTheSceneSettingStays) {
    open({});
    // The kit's scene has no marker of its own, so without a Mark the field stays unset.
    EXPECT_FALSE(test::gameOf(*this)._scene->Marker.isSet());
}

TEST_F(LevelStartFlow, AHoopLevelShowsHopLabels) {
    open({test::hoop("Ring", {0.f, 3.f, 8.f})});
    EXPECT_TRUE(test::runtimeOf(*this).ShowBallEffect);
}

// The value stored for the level, and the throw power expected at its start.
struct PowerCase {
    float stored;
    float power;
};
class Power : public ::testing::Test, public test::GameFixture, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(Power, StoredPowerOfTheLevelOrTheDefaultForZero) {
    // GiveUpPower stores under the level that is current when it is called, so the order matters:
    // level 3 gets the case's value, level 4 gets 999, and level 3 is made current again before
    // the start.
    Progress::CurrentLevel(3);
    Progress::GiveUpPower(GetParam().stored);
    Progress::CurrentLevel(4);
    Progress::GiveUpPower(999.f);  // another level's power is not this one's
    Progress::CurrentLevel(3);
    test::writeLevelKit(*this);
    test::writeLevel(*this, "Start", 1, {});
    load("Start");
    engine::scenes().runStarts();
    EXPECT_FLOAT_EQ(test::runtimeOf(*this).Power, GetParam().power);
}

// Zero gives the default of 80. The values -5 and 0.001 come through unchanged, so there is no
// lower limit and no rounding of small values to zero.
INSTANTIATE_TEST_SUITE_P(Cases, Power,
                         ::testing::Values(PowerCase{0.f, 80.f}, PowerCase{120.f, 120.f}, PowerCase{-5.f, -5.f},
                                           PowerCase{0.001f, 0.001f},
                                           // A NaN (what a NULL stored by another program reads as) is no stored power.
                                           PowerCase{std::numeric_limits<float>::quiet_NaN(), 80.f}));

}  // namespace
