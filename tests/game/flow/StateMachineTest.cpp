// The game state machine: the screens of each state, in order, the analytics reports, and the one
// writer of the state.
#include "../LevelKit.hpp"

#include "engine/physics/Physics.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"
#include "game/core/Progress.hpp"
#include "game/flow/ChangeGameStateSystem.hpp"
#include "game/integration/FennicIntegration.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quorvik;

namespace {

// Drives the game's state by requests and events and checks the screens shown, the traced states
// and the analytics reports after the next run. A request is an event entity in the world;
// UI::StartGame, the win and lose rules and request() all lead to one, and ChangeGameStateSystem
// applies it. Nothing changes until a frame runs, so tests ask first, run a frame and then look.
// open() can leave out the analytics integration, which one test uses to show that play does not
// depend on it.
class States : public ::testing::Test, public test::GameFixture {
protected:
    void open(bool withIntegration = true) {
        // Made before the level is loaded, so that the integration is there when the first states
        // are entered.
        if (withIntegration) FennicIntegration::ensureInstance();
        test::writeLevelKit(*this);
        test::writeLevel(*this, "Level A", 1, {});
        load("Level A");
    }
    UI& ui() const { return test::uiOf(*this); }
    RuntimeData& runtime() const { return test::runtimeOf(*this); }
    // Bypasses the rules and the buttons, so a test can ask for any state, undefined ones
    // included.
    void request(GameState s) const { test::gameOf(*this)._world->newEntity().get<ChangeGameStateEvent>().State = s; }
    // Which of menu, game, win, lose, debug are shown.
    std::vector<bool> shown() const {
        return {ui().MenuScreen->object().activeSelf(), ui().GameScreen->object().activeSelf(),
                ui().WinScreen->object().activeSelf(), ui().LoseScreen->object().activeSelf(),
                ui().DebugScreen->object().activeSelf()};
    }
    // One entry for each state applied, in order; a state applied twice in a row is listed twice.
    static std::vector<std::string> states(const test::TraceLog& trace) {
        std::vector<std::string> out;
        for (const auto& line : trace.ofType("state")) out.push_back(line["state"]);
        return out;
    }
};

TEST_F(States, TheFirstFrameShowsTheMenuOnly) {
    // Created before the level opens, because the first state is applied in the first frame and
    // would otherwise be missed.
    test::TraceLog trace;
    open();
    frames(1);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(runtime().GameState, GameState::BeforePlay);
    EXPECT_EQ(states(trace), std::vector<std::string>{"BeforePlay"});
    EXPECT_TRUE(trace.ofType("analytics").empty()) << "no report before play";
    EXPECT_EQ(test::countOf<ChangeGameStateEvent>(*this), 0u) << "removed at the end of the run that handled it";
}

TEST_F(States, StartingPlayShowsTheGameScreenAndReportsTheLevelStart) {
    test::TraceLog trace;
    open();
    frames(100);  // game time 100 * 1.3 / 60 = 2.17 s
    ui().StartGame();
    frames(1);
    EXPECT_EQ(runtime().GameState, GameState::Play);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false, false}));
    // Game time is cut to whole seconds, not rounded: about 2.19 s by now is stored as 2.
    EXPECT_EQ(Progress::GameStartTimes(), static_cast<int>(std::trunc(engine::time().time())));
    EXPECT_EQ(Progress::GameStartTimes(), 2);
    const auto reports = trace.ofType("analytics");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["event"], "level_start");
    EXPECT_EQ(reports[0]["level"], "Level A");
    EXPECT_EQ(states(trace), (std::vector<std::string>{"BeforePlay", "Play"}));
}

TEST_F(States, TwoStartsBeforeOneRunAreBothApplied) {
    test::TraceLog trace;
    open();
    frames(1);
    // Both requests wait in the world together. They are not merged, so the level start is
    // reported twice.
    ui().StartGame();
    ui().StartGame();
    frames(1);
    EXPECT_EQ(trace.ofType("analytics").size(), 2u);
    EXPECT_EQ(states(trace), (std::vector<std::string>{"BeforePlay", "Play", "Play"}));
}

TEST_F(States, AWinShowsTheWinScreenAndReportsThePlayTime) {
    test::TraceLog trace;
    open();
    frames(1);
    test::startPlay(*this);
    // One frame that lasts 20 real seconds.
    frameOf(20.0);
    // A single frame is enough for the event to become a request and for that request to be
    // applied.
    test::gameOf(*this)._world->newEntity().get<WinEvent>();
    frames(1);
    EXPECT_EQ(runtime().GameState, GameState::Win);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false, false}));
    const auto reports = trace.ofType("analytics");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1]["event"], "level_finished");
    EXPECT_EQ(reports[1]["result"], "win");
    // The short frame after the long one adds a fraction that rounding drops. Measured in game
    // time at scale 1.3, the same stretch would be about 26.
    EXPECT_EQ(reports[1]["playTime"], 20) << "real seconds since play started, whatever the time scale";
}

TEST_F(States, ALoseShowsTheLoseScreenAndReportsIt) {
    test::TraceLog trace;
    open();
    frames(1);
    test::startPlay(*this);
    test::gameOf(*this)._world->newEntity().get<LoseEvent>();
    frames(1);
    EXPECT_TRUE(logged("LoseSystem"));
    EXPECT_EQ(runtime().GameState, GameState::Lose);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true, false}));
    const auto reports = trace.ofType("analytics");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1]["result"], "lose");
}

TEST_F(States, LoseEventsOutsidePlayAreIgnored) {
    open();
    frames(1);
    // The level is still in BeforePlay here, so the event must cause neither the log line nor a
    // state change.
    test::gameOf(*this)._world->newEntity().get<LoseEvent>();
    frames(1);
    EXPECT_FALSE(logged("LoseSystem"));
    EXPECT_EQ(runtime().GameState, GameState::BeforePlay);
}

TEST_F(States, AnUndefinedStateIsRejectedAndTheStateStays) {
    test::TraceLog trace;
    open();
    frames(1);
    test::startPlay(*this);
    // Kept to show that a rejected request leaves the screens alone as well as the state.
    const std::vector<bool> before = shown();
    request(static_cast<GameState>(7));
    frames(1);
    EXPECT_EQ(runtime().GameState, GameState::Play);
    EXPECT_EQ(shown(), before);
    bool reported = false;
    // rfind with position 0 tests whether the line starts with the text. The space after the 7
    // keeps a longer number such as 70 from matching.
    for (const std::string& line : logLines())
        reported = reported || line.rfind("ChangeGameStateSystem: requested game state 7 ", 0) == 0;
    EXPECT_TRUE(reported);
    EXPECT_EQ(states(trace), (std::vector<std::string>{"BeforePlay", "Play"}));

    // The frame goes on: a valid request of the same run is still applied.
    request(static_cast<GameState>(-1));
    // Made after the undefined request, so it is applied just if the rejection does not end the
    // handling of the others.
    request(GameState::Win);
    frames(1);
    EXPECT_EQ(runtime().GameState, GameState::Win);
}

TEST_F(States, WithoutTheIntegrationNothingIsReportedAndPlayStillStarts) {
    test::TraceLog trace;
    open(false);
    frames(1);
    // Moves the real clock past 3 seconds, so that a recorded start time cannot be mistaken for an
    // initial zero.
    frameOf(3.0);
    test::startPlay(*this);
    EXPECT_TRUE(trace.ofType("analytics").empty());
    EXPECT_EQ(runtime().GameState, GameState::Play);
    const auto* machine = test::gameOf(*this)._systems->find<ChangeGameStateSystem>();
    ASSERT_NE(machine, nullptr);
    // The start of play was taken in the latest frame, so it matches the present real time; it is
    // kept even though nothing is reported.
    EXPECT_NEAR(machine->startTime(), engine::time().realTime(), 1e-6f);
    EXPECT_GT(machine->startTime(), 3.f);
}

TEST_F(States, TheDebugScreenIsHiddenOnlyBeforePlay) {
    open();
    frames(1);
    // Shown by hand, since the menu state has just hidden it. Play and Win then leave it as it is,
    // and a return to BeforePlay hides it again.
    ui().DebugScreen->object().setActive(true);
    test::startPlay(*this);
    EXPECT_TRUE(ui().DebugScreen->object().activeSelf());
    request(GameState::Win);
    frames(1);
    EXPECT_TRUE(ui().DebugScreen->object().activeSelf());
    request(GameState::BeforePlay);
    frames(1);
    EXPECT_FALSE(ui().DebugScreen->object().activeSelf());
}

TEST_F(States, SystemsBeforeTheWriterSeeTheOldStateInTheSameRun) {
    // The clearing rule runs before the state machine: in the run that starts play it still sees
    // BeforePlay and takes the waiting ball; from the next run on it holds off.
    open();
    frames(1);
    ui().StartGame();
    Ball& b = test::addBall(*this, {0.f, 5.f, 0.f});
    // Held in place, so that physics does not move the ball before the run looks at it.
    b.Rigidbody->setIsKinematic(true);
    frames(1);
    // Both results come from one frame: the state is already Play, yet the ball was cleared under
    // BeforePlay.
    EXPECT_EQ(runtime().GameState, GameState::Play);
    EXPECT_FALSE(b.Entity.isAlive());
}

// PlayTime is given both times directly, so the rounding is tested without a level.
struct RoundingCase {
    float now, start;
    int expected;
};
class PlayTimeRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(PlayTimeRounding, NearestWholeSecondHalvesToEven) {
    EXPECT_EQ(PlayTime(GetParam().now, GetParam().start), GetParam().expected);
}

// Halves go to the even neighbour: 12.5 to 12, 13.5 to 14, 0.5 to 0. These halves are exact in a
// float, so they are true ties, and 12.49 and 12.51 go to the nearest second on either side. With
// a start other than zero the difference is what gets rounded: 114.5 - 100 = 14.5 gives 14.
INSTANTIATE_TEST_SUITE_P(Cases, PlayTimeRounding,
                         ::testing::Values(RoundingCase{12.5f, 0.f, 12}, RoundingCase{13.5f, 0.f, 14},
                                           RoundingCase{0.5f, 0.f, 0}, RoundingCase{1.5f, 0.f, 2},
                                           RoundingCase{2.5f, 0.f, 2}, RoundingCase{12.49f, 0.f, 12},
                                           RoundingCase{12.51f, 0.f, 13}, RoundingCase{114.5f, 100.f, 14},
                                           RoundingCase{3.25f, 3.25f, 0}));

}  // namespace
