// The end of a level: the win advances the saved progress and lights the confetti; fails counted by
// the fail rule lose it. The fail rule and the tutorial switch are not in the game's pipeline.
#include "../LevelKit.hpp"

#include "engine/ui/Ui.hpp"
#include "game/core/Components.hpp"
#include "game/core/Helper.hpp"
#include "game/core/Progress.hpp"
#include "game/flow/ChangeGameStateSystem.hpp"
#include "game/flow/FailSystem.hpp"
#include "game/flow/LoseSystem.hpp"
#include "game/flow/TutorialDisableSystem.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;

namespace {

// Raises wins and fails as event entities and checks what they do to the saved progress, the
// runtime state and the screen. Some tests step the whole game with frames(); the fail tests build
// a rig of chosen systems and run it by hand, because the game's pipeline does not count fails.
// Rig tests remove the event entities themselves between runs, so that one fail is not counted
// again by the next run. Time matters too: fails close together merge, so tests move the game
// clock to space them.
class EndOfLevel : public ::testing::Test, public test::GameFixture {
protected:
    EndOfLevel() {
        // The kit goes first, then the levels in list order: "Level A" gets index 0 and "Level B"
        // index 1, which the CurrentLevel checks rely on.
        test::writeLevelKit(*this);
        test::writeLevel(*this, "Level A", 1, {});
        test::writeLevel(*this, "Level B", 1, {});
    }
    void open(const std::string& level) {
        load(level);
        frames(1);
    }
    engine::ecs::World& world() const { return *test::gameOf(*this)._world; }
    // On a new entity, get adds the event component, so the event waits in the world until systems
    // run.
    void win() const { world().newEntity().get<WinEvent>(); }
    void fail() const { world().newEntity().get<FailEvent>(); }
    bool confetti() const { return object("Confetti").activeSelf(); }
    // Swaps the screen's fail images for fresh ones, and both lists hold the same pointers, so a
    // test sees a colour change without asking the screen. The scene objects own the images; the
    // vectors just point at them.
    std::vector<engine::Image*> failImages(int count) {
        GameScreen& screen = *test::uiOf(*this).GameScreen;
        std::vector<engine::Image*> images;
        screen.Fails.clear();
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& o = engine::scenes().createObject("Fail " + std::to_string(i), &screen.transform());
            images.push_back(&o.addComponent<engine::Image>());
            images.back()->setColor(engine::Color::white());
            screen.Fails.push_back(images.back());
        }
        return images;
    }
    // Compares with opaque pure red exactly, so a tinted or half-transparent image does not count.
    static int reds(const std::vector<engine::Image*>& images) {
        int n = 0;
        for (const engine::Image* image : images) n += image->color() == engine::Color{1.f, 0.f, 0.f, 1.f} ? 1 : 0;
        return n;
    }
};

TEST_F(EndOfLevel, TwoWinsInOneRunCountOnce) {
    test::TraceLog trace;
    // Seeding 4 rather than starting from 0 shows that the win adds to the stored count: 4 becomes
    // 5, and 6 would mean both events were taken.
    Progress::Wins(4);
    open("Level A");
    test::startPlay(*this);
    win();
    win();
    frames(1);
    EXPECT_EQ(Progress::Wins(), 5);
    EXPECT_EQ(Progress::CurrentLevel(), 1);
    EXPECT_TRUE(confetti());
    const auto states = trace.ofType("state");
    // The trace began before the level was opened, so the third entry is the win; a second one
    // applied in the same frame would make four.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[2]["state"], "Win");
    EXPECT_EQ(test::countOf<WinEvent>(*this), 0u);

    win();  // after the win
    frames(1);
    EXPECT_EQ(Progress::Wins(), 5) << "ignored once the state is Win";
}

TEST_F(EndOfLevel, AWinBeforePlayIsIgnored) {
    open("Level A");
    win();
    frames(1);
    EXPECT_EQ(Progress::Wins(), 0);
    EXPECT_EQ(Progress::CurrentLevel(), 0);
    EXPECT_FALSE(confetti());
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::BeforePlay);
}

TEST_F(EndOfLevel, WinningTheLastLevelWrapsToTheFirst) {
    // Index 1 is the last of two levels, so the win stores 2 unwrapped. The wrap shows up later,
    // when LoadNextLevel turns that 2 into the first level.
    Progress::CurrentLevel(1);
    open("Level B");
    test::startPlay(*this);
    win();
    frames(1);
    EXPECT_EQ(Progress::CurrentLevel(), 2) << "past the end of the list";
    test::uiOf(*this).LoadNextLevel();
    frames(1);
    EXPECT_EQ(scene().name(), "Level A");
}

TEST_F(EndOfLevel, RemovedBallsNeverLoseTheLevelInTheGamesPipeline) {
    open("Level A");
    test::startPlay(*this);
    const auto images = failImages(3);
    // Five fails are more than the three that lose the level under the rig, so any counting in the
    // pipeline would show in FailsCount or in a red image.
    for (int i = 0; i < 5; ++i) {
        fail();
        frames(15);
    }
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Play);
    EXPECT_EQ(test::runtimeOf(*this).FailsCount, 0);
    EXPECT_EQ(reds(images), 0);
    EXPECT_FALSE(logged("LoseEvent"));
}

TEST_F(EndOfLevel, ThreeSpacedFailsLoseTheLevel) {
    open("Level A");
    test::startPlay(*this);
    const auto images = failImages(3);
    auto rules = test::rig<FailSystem, LoseSystem, ChangeGameStateSystem>(*this);
    for (int i = 0; i < 3; ++i) {
        fail();
        rules->run();
        world().removeAll(engine::ecs::typeId<FailEvent>());
        EXPECT_EQ(reds(images), i + 1);
        // The last pass skips this clearing: the state change raised by the lose rule must survive
        // until the extra run after the loop.
        if (i < 2) {
            EXPECT_FALSE(logged("LoseEvent"));
            world().removeAll(engine::ecs::typeId<ChangeGameStateEvent>());
        }
        // 0.21 s is just past the cooldown, so the fails at 0, 0.21 and 0.42 s each count.
        test::advanceGameTime(0.21f);
    }
    EXPECT_EQ(test::runtimeOf(*this).FailsCount, 3);
    EXPECT_TRUE(logged("LoseEvent")) << "raised in the run that counted the last fail";
    EXPECT_EQ(test::countOf<LoseEvent>(*this), 1u);
    // The lose rule answered in the same run; the state machine applies it at the next one.
    rules->run();
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Lose);
    EXPECT_TRUE(test::uiOf(*this).LoseScreen->object().activeSelf());
    EXPECT_TRUE(logged("LoseSystem"));
}

TEST_F(EndOfLevel, FailsInsideTheCooldownAreLost) {
    open("Level A");
    test::startPlay(*this);
    const auto images = failImages(3);
    auto rules = test::rig<FailSystem>(*this);
    fail();
    fail();
    fail();
    rules->run();
    EXPECT_EQ(test::runtimeOf(*this).FailsCount, 1) << "three balls removed in one run count as one";
    world().removeAll(engine::ecs::typeId<FailEvent>());
    // 0.1 s is still inside the cooldown started by the first fail, so the next one leaves the
    // count at 1.
    test::advanceGameTime(0.1f);
    fail();
    rules->run();
    EXPECT_EQ(test::runtimeOf(*this).FailsCount, 1);
    EXPECT_EQ(reds(images), 1);
}

TEST_F(EndOfLevel, AMissingFailImageLeavesTheFailUncounted) {
    open("Level A");
    test::startPlay(*this);
    failImages(1);
    auto rules = test::rig<FailSystem>(*this);
    fail();
    rules->run();
    world().removeAll(engine::ecs::typeId<FailEvent>());
    // The wait outlasts the cooldown, which leaves the missing image as the reason the second fail
    // is refused.
    test::advanceGameTime(0.3f);
    fail();
    rules->run();
    EXPECT_EQ(test::runtimeOf(*this).FailsCount, 1) << "no second image";

    // The uncounted fail did not start a cooldown: with the image in place a fail counts at once.
    world().removeAll(engine::ecs::typeId<FailEvent>());
    GameScreen& screen = *test::uiOf(*this).GameScreen;
    // With one fail counted, the next needs the entry at index 1, which this fills.
    screen.Fails.push_back(&engine::scenes().createObject("Late Fail", &screen.transform()).addComponent<engine::Image>());
    fail();
    rules->run();
    EXPECT_EQ(test::runtimeOf(*this).FailsCount, 2);
}

TEST_F(EndOfLevel, NoFailCountsAfterTheWin) {
    open("Level A");
    test::startPlay(*this);
    const auto images = failImages(3);
    win();
    frames(1);
    // A new rig has no cooldown running, so what holds the fail back here is the Win state.
    auto rules = test::rig<FailSystem>(*this);
    fail();
    rules->run();
    EXPECT_EQ(test::runtimeOf(*this).FailsCount, 0);
    EXPECT_EQ(reds(images), 0);
}

TEST_F(EndOfLevel, TheTutorialHintKeepsItsLookUnlessSwitchedOff) {
    open("Level A");
    engine::SceneObject& hint = *test::uiOf(*this).GameScreen->Tutorial;
    EXPECT_TRUE(hint.activeSelf()) << "the game's pipeline leaves it as the template has it";
    // Building the rig is enough to hide the hint; run() is not called, so the switch works while
    // the system is being set up.
    test::rig<TutorialDisableSystem>(*this);
    EXPECT_FALSE(hint.activeSelf());
}

}  // namespace
