// Hoops, the loop count and the win rule.
#include "../LevelKit.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/BallChairCountSystem.hpp"
#include "game/ball/BallCountSystem.hpp"
#include "game/ball/Hoop.hpp"
#include "game/ball/HookCountSystem.hpp"
#include "game/ball/TrickEffect.hpp"
#include "game/core/Components.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Quorvik;
using engine::Vector3;

namespace {

// The level has two hoops, the second of them single-use, and asks for 99 in the loop count, so a
// win in these tests comes from the hoop rule unless a test lowers that number.
class Hoops : public ::testing::Test, public test::GameFixture {
protected:
    Hoops() {
        test::writeLevelKit(*this);
        test::writeLevel(*this, "Hoops", 99,
                         {test::hoop("Hoop One", {0.f, 3.f, 10.f}), test::hoop("Hoop Two", {6.f, 3.f, 10.f}, true),
                          test::box("Crate", "Untagged", {20.f, 0.f, 0.f}, {1.f, 1.f, 1.f})});
        load("Hoops");
        frames(1);
        test::startPlay(*this);
    }
    Hoop& hoop(const std::string& name) const { return *object(name).getComponent<Hoop>(); }
    // Sets the hop count directly instead of throwing the ball along a chain. Being kinematic, the
    // ball stays where it was placed while frames run, and the tests enter it into a hoop by
    // calling the trigger callback.
    Ball& ballWithJumps(int jumps, Vector3 at = {0.f, 3.f, 9.f}) {
        Ball& b = test::addBall(*this, at);
        b.Rigidbody->setIsKinematic(true);
        b.Entity.get<BallComponent>().Jumps = jumps;
        return b;
    }
    static engine::Collider& colliderOf(const engine::Component& c) { return *c.object().getComponent<engine::Collider>(); }
    static std::vector<TrickEffect*> labels() { return engine::scenes().findObjectsOfType<TrickEffect>(); }
    bool sparked(const std::string& hoopName) const {
        return object(hoopName + "/Sparks").getComponent<engine::ParticleEffect>()->isPlaying();
    }
    // Counts lines that equal the text exactly, so a line that merely contains it is not found.
    size_t linesLogged(const std::string& text) const {
        return static_cast<size_t>(std::count(logLines().begin(), logLines().end(), text));
    }
};

TEST_F(Hoops, TheLevelCountsItsActiveHoopsAndShowsHopLabels) {
    // The scene's Hoop is the number of hoops to pass; the Hoop in the runtime data, used below,
    // is the number of passes counted so far. The win rule compares the two.
    EXPECT_EQ(test::gameOf(*this)._scene->Hoop, 2);
    EXPECT_TRUE(test::runtimeOf(*this).ShowBallEffect);
}

TEST_F(Hoops, ABallWithoutHopsIsHiddenAndShownTheNoJumpsLabel) {
    Ball& b = ballWithJumps(0);
    hoop("Hoop One").onTriggerEnter(colliderOf(b));
    EXPECT_FALSE(b.object().activeSelf());
    EXPECT_TRUE(b.Entity.isAlive()) << "hidden, not removed";
    EXPECT_TRUE(sparked("Hoop One"));
    const auto shown = labels();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Label->text, "No jumps!") << "its text stays as authored";
    EXPECT_TRUE(engine::approxEqual(shown[0]->transform().position(), {0.f, 3.f, 9.f}));
    // Looked up before a frame runs, because the consumer would already have destroyed an event by
    // then. The frame after it confirms that no pass is counted.
    EXPECT_EQ(test::countOf<HoopEvent>(*this), 0u);
    frames(1);
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 0);
}

TEST_F(Hoops, ABallWithAHopCountsAtTheNextPass) {
    Ball& b = ballWithJumps(1);
    hoop("Hoop One").onTriggerEnter(colliderOf(b));
    EXPECT_FALSE(b.object().activeSelf());
    EXPECT_TRUE(labels().empty());
    // The hoop itself leaves the count alone: it raises an event, and the next update pass turns
    // that into the count.
    EXPECT_EQ(test::countOf<HoopEvent>(*this), 1u);
    frames(1);
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 1);
    EXPECT_EQ(test::countOf<HoopEvent>(*this), 0u) << "its consumer destroyed it";
}

TEST_F(Hoops, AHiddenBallIsClearedAfterPlayWhereItWasHidden) {
    test::TraceLog trace;
    Ball& b = ballWithJumps(1);
    hoop("Hoop One").onTriggerEnter(colliderOf(b));
    frames(5);
    EXPECT_TRUE(b.Entity.isAlive()) << "kept during play";
    // Ending play through the event lets the game change its state as usual; after that the
    // clearing rule may take the hidden ball.
    test::gameOf(*this)._world->newEntity().get<ChangeGameStateEvent>().State = GameState::Win;
    frames(20);
    EXPECT_FALSE(b.Entity.isAlive());
    const auto removed = trace.ofType("remove");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]["position"], test::Json::array({0.f, 3.f, 9.f}));
}

TEST_F(Hoops, ASecondBallWithinTheCooldownFliesThrough) {
    Ball& first = ballWithJumps(1);
    Ball& second = ballWithJumps(1, {0.5f, 3.f, 9.f});
    hoop("Hoop One").onTriggerEnter(colliderOf(first));
    frames(20);  // 0.43 s of game time
    // Within the cooldown of 0.6 s the entry is ignored completely: the ball stays visible and no
    // pass is added. By the third call 30 frames, or 0.65 s, have gone by, so the same ball is
    // accepted.
    hoop("Hoop One").onTriggerEnter(colliderOf(second));
    EXPECT_TRUE(second.object().activeSelf());
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 1);
    frames(10);  // past 0.6 s
    hoop("Hoop One").onTriggerEnter(colliderOf(second));
    EXPECT_FALSE(second.object().activeSelf());
    frames(1);
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 2);
}

TEST_F(Hoops, ASingleUseHoopIsUsedUpByAnyBody) {
    Hoop& once = hoop("Hoop Two");
    // A crate, not a ball: it plays the effect, starts the cooldown and uses the hoop up all the same.
    once.onTriggerEnter(colliderOf(*object("Crate").getComponent<engine::Collider>()));
    EXPECT_TRUE(sparked("Hoop Two"));
    EXPECT_FALSE(object("Hoop Two/Ring").activeSelf());
    EXPECT_FALSE(object("Hoop Two").getComponent<engine::BoxCollider>()->enabled()) << "no further entries";
    EXPECT_TRUE(object("Crate").activeSelf());
    // Using up a hoop raises HoopCountEvent, which adds to ChairCount. A counted pass raises
    // HoopEvent, which adds to the runtime Hoop. The crate causes the first but not the second.
    EXPECT_EQ(test::countOf<HoopCountEvent>(*this), 1u);
    EXPECT_EQ(test::runtimeOf(*this).ChairCount, 0);
    frames(1);
    EXPECT_EQ(test::runtimeOf(*this).ChairCount, 1);
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 0);
    EXPECT_EQ(test::countOf<HoopCountEvent>(*this), 0u) << "one-frame";
}

TEST_F(Hoops, ABallFlyingThroughTheTriggerIsCaught) {
    // Here physics finds the entry. The hoop is 3 units ahead, reached in 0.25 s at 12 units a
    // second, and 20 frames cover 0.43 s of game time. Gravity is turned off so that the ball
    // keeps the hoop's height.
    Ball& b = test::addBall(*this, {0.f, 3.f, 7.f}, {0.f, 0.f, 12.f});
    b.Rigidbody->setUseGravity(false);
    b.Entity.get<BallComponent>().Jumps = 2;
    frames(20);
    EXPECT_FALSE(b.object().activeSelf());
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 1);
}

TEST_F(Hoops, PassesBetweenTwoChecksThatOvershootSpoilTheHoopRule) {
    test::runtimeOf(*this).Hoop = 1;
    frames(2);  // a check with one pass of two
    // Both events arrive just after a check and are counted before the next one, half a second
    // later. The count goes from 1 to 3 and no check ever sees the 2 it needs. The 60 frames are
    // 1.3 s, enough for further checks.
    for (int i = 0; i < 2; ++i) test::gameOf(*this)._world->newEntity().get<HoopEvent>();
    frames(60);
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 3);
    EXPECT_EQ(linesLogged("WinEvent Hoop"), 0u) << "equality, not at least";
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Play);
}

TEST_F(Hoops, TwoCountedPassesWinTheLevel) {
    for (int i = 0; i < 2; ++i) test::gameOf(*this)._world->newEntity().get<HoopEvent>();
    // That is 0.65 s of game time, longer than the half second between checks, so one is sure to
    // see the count of 2.
    frames(30);
    EXPECT_EQ(linesLogged("WinEvent Hoop"), 1u);
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Win);
}

// --- the win rule in isolation ---------------------------------------------------------------------

struct GoalCase {
    const char* name;
    // In order: hoops in the level, passes counted, loop count, and the loop count needed to win.
    int sceneHoops, hoopPasses, chairCount, ballsCountToWin;
    const char* line;  // the log line of the win, or "" for none
};
std::ostream& operator<<(std::ostream& out, const GoalCase& c) { return out << c.name; }

class Goal : public Hoops, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(Goal, TestedInPlay) {
    const GoalCase& c = GetParam();
    SceneData& scene = *test::gameOf(*this)._scene;
    RuntimeData& runtime = test::runtimeOf(*this);
    scene.Hoop = c.sceneHoops;
    scene.BallsCountToWin = c.ballsCountToWin;
    runtime.Hoop = c.hoopPasses;
    runtime.ChairCount = c.chairCount;
    const size_t before = logLines().size();

    // The system runs alone and newly made, so its first run tests the rule without waiting for
    // the interval, and nothing recounts the values set above.
    test::rig<BallCountSystem>(*this)->run();

    const bool wins = std::string(c.line).size() > 0;
    // Exactly one win, even in the row where both rules are met.
    EXPECT_EQ(test::countOf<WinEvent>(*this), wins ? 1u : 0u);
    EXPECT_EQ(logLines().size(), before + (wins ? 1 : 0));
    if (wins) {
        EXPECT_EQ(logLines().back(), c.line);
    }
}

// The hoop rule needs equality, so 3 passes of 2 do not win, while the loop rule accepts 4 of 3.
// LoopShort has 0 passes of 0 hoops and still no win, so the hoop rule applies only where there
// are hoops. When both are met, the hoop rule is the one logged.
INSTANTIATE_TEST_SUITE_P(
    Rules, Goal,
    ::testing::Values(GoalCase{"LoopReached", 0, 0, 3, 3, "WinEvent Loop"}, GoalCase{"LoopShort", 0, 0, 2, 3, ""},
                      GoalCase{"LoopPassed", 0, 0, 4, 3, "WinEvent Loop"},
                      GoalCase{"HoopsEqual", 2, 2, 0, 99, "WinEvent Hoop"}, GoalCase{"HoopsShort", 2, 1, 0, 99, ""},
                      GoalCase{"HoopsOvershot", 2, 3, 0, 99, ""},
                      // On a hoop level the loop count holds used-up single-use hoops; 0 to win wins at once.
                      GoalCase{"HoopLevelWithNothingToLoop", 1, 0, 0, 0, "WinEvent Loop"},
                      GoalCase{"HoopLevelByUsedUpHoops", 2, 0, 2, 2, "WinEvent Loop"},
                      GoalCase{"HoopRuleFirst", 2, 2, 5, 3, "WinEvent Hoop"}),
    [](const ::testing::TestParamInfo<GoalCase>& row) { return std::string(row.param.name); });

TEST_F(Hoops, TheWinRuleIsTestedEveryHalfSecondAndOnlyInPlay) {
    // With 0 needed, the loop rule is met at each check, so the number of wins tells how many
    // checks were made.
    test::gameOf(*this)._scene->BallsCountToWin = 0;
    auto rule = test::rig<BallCountSystem>(*this);
    // Game time moves on without a frame: nothing else runs, nothing removes the wins raised here.
    const auto advance = test::advanceGameTime;
    rule->run();
    rule->run();
    EXPECT_EQ(test::countOf<WinEvent>(*this), 1u) << "the second pass comes before the next check";
    advance(0.49f);
    rule->run();
    EXPECT_EQ(test::countOf<WinEvent>(*this), 1u);
    // Brings the time since the first check to 0.51 s, just past the half second that 0.49 fell
    // short of.
    advance(0.02f);
    rule->run();
    EXPECT_EQ(test::countOf<WinEvent>(*this), 2u);

    test::runtimeOf(*this).GameState = GameState::BeforePlay;
    // A full second makes the next check overdue, so the game state is what holds the win back.
    advance(1.f);
    rule->run();
    EXPECT_EQ(test::countOf<WinEvent>(*this), 2u) << "outside play no win is raised";
}

// --- the loop count ----------------------------------------------------------------------------------

TEST(LoopCount, BallsOnChairsOrSlopesCountOnceOnLoopLevels) {
    test::GameFixture f;
    test::writeLevelKit(f);
    test::writeLevel(f, "Loop", 4, {test::box("Floor", "Floor", {0.f, 0.f, 0.f}, {20.f, 0.2f, 20.f})});
    f.load("Loop");
    f.frames(1);
    test::startPlay(f);
    std::vector<Ball*> balls;
    for (int i = 0; i < 4; ++i) {
        balls.push_back(&test::addBall(f, {static_cast<float>(i), 1.f, 0.f}));
        // Kinematic balls stay above the floor. A floor contact would clear the flags set below.
        balls.back()->Rigidbody->setIsKinematic(true);
    }
    balls[0]->Entity.get<ChairFlag>();
    balls[1]->Entity.get<SlopeFlag>();
    balls[2]->Entity.get<ChairFlag>();
    balls[2]->Entity.get<SlopeFlag>();  // both: counts once
    // About 0.87 s, so the win rule is tested at least once while the count is 3 of the 4 needed.
    f.frames(40);
    EXPECT_EQ(test::runtimeOf(f).ChairCount, 3);
    EXPECT_FALSE(f.logged("WinEvent Loop")) << "the ball with both flags counted twice would be a false win";
    EXPECT_EQ(test::runtimeOf(f).GameState, GameState::Play);

    balls[3]->Entity.get<ChairFlag>();
    // Taking one of its two flags away must not lower the count. The three balls from before and
    // the newly flagged one make 4.
    balls[2]->Entity.remove<ChairFlag>();  // still on its slope
    f.frames(1);
    EXPECT_EQ(test::runtimeOf(f).ChairCount, 4);
    // About 0.54 s, long enough to include the next half-second check.
    f.frames(25);
    EXPECT_TRUE(f.logged("WinEvent Loop"));
    EXPECT_EQ(test::runtimeOf(f).GameState, GameState::Win);
}

TEST_F(Hoops, OnHoopLevelsTheLoopCountIsLeftToUsedUpHoops) {
    test::runtimeOf(*this).ChairCount = 1;
    Ball& b = ballWithJumps(0);
    b.Entity.get<ChairFlag>();
    auto count = test::rig<BallChairCountSystem, HookCountSystem>(*this);
    // Each event stands for one used-up hoop and adds one to the count: 1 + 2 = 3.
    test::gameOf(*this)._world->newEntity().get<HoopCountEvent>();
    test::gameOf(*this)._world->newEntity().get<HoopCountEvent>();
    count->run();
    EXPECT_EQ(test::runtimeOf(*this).ChairCount, 3) << "not recounted from chairs; one per used-up hoop";
}

TEST_F(Hoops, OutsidePlayPassesAndCountsStillUpdate) {
    test::gameOf(*this)._world->newEntity().get<ChangeGameStateEvent>().State = GameState::Lose;
    frames(1);
    // Stops here if the state did not change, since the rest would then test a level in play,
    // where two passes win.
    ASSERT_EQ(test::runtimeOf(*this).GameState, GameState::Lose);
    for (int i = 0; i < 2; ++i) test::gameOf(*this)._world->newEntity().get<HoopEvent>();
    // Two passes equal the two hoops, and 0.65 s is long enough for a check, so the missing win is
    // due to the state alone.
    frames(30);
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 2);
    EXPECT_FALSE(logged("WinEvent Hoop"));
}

}  // namespace
