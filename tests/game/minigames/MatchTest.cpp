// The 60-second match both timed mini-games share, on their shipped scenes: what the start shows, the
// clock's label, the end at the first frame with no time left, the best kept only when beaten, and the
// game-over labels.
#include "MiniGameKit.hpp"

#include "engine/platform/Settings.hpp"
#include "engine/ui/Ui.hpp"
#include "game/minigames/Basketball.hpp"
#include "game/minigames/MatchLabels.hpp"
#include "game/minigames/Shooting.hpp"
#include "game/minigames/Soccer.hpp"
#include "game/minigames/SoccerBall.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace Quorvik;
using test::GameFixture;
using minigames::playSeconds;

namespace {

std::string text(GameFixture& f, const std::string& name) { return LabelText(&f.object(name)); }

// The same rules through either controller.
struct Game {
    std::string scene;
    std::string key;
    // These three refer to the controller's static members, so a test that writes `g.score`
    // changes the running game, even through a const Game.
    bool& gameOver;
    bool& startMenu;
    int& score;
    // The functions look the controller up on each call, because a Game is made before its scene
    // is loaded, when there is no controller yet to point to.
    std::function<void()> startGame;
    std::function<void()> spawnBall;
    std::function<int()> ballsWaiting;
};

Game basketball() {
    return {"Basketball", "Best(basketball)", Basketball::gameOver, Basketball::startMenu, Basketball::score,
            [] { engine::scenes().findObjectOfType<Basketball>()->startGame(); },
            [] { engine::scenes().findObjectOfType<Basketball>()->spawnBall(); },
            [] { return int(engine::scenes().findObjectsOfType<Shooting>().size()); }};
}
Game soccer() {
    // Counts every SoccerBall, including kicked ones that are still fading. That equals the
    // waiting balls here because no test in this file kicks one.
    return {"Soccer", "Best(soccer)", Soccer::gameOver, Soccer::startMenu, Soccer::score,
            [] { engine::scenes().findObjectOfType<Soccer>()->startGame(); },
            [] { engine::scenes().findObjectOfType<Soccer>()->spawnBall(); },
            [] { return int(engine::scenes().findObjectsOfType<SoccerBall>().size()); }};
}

// The parameter is the function that makes the Game and not a Game itself, so each test builds its
// own.
class Match : public ::testing::TestWithParam<Game (*)()> {};

TEST_P(Match, StartsAtTheStartMenuWithTheStoredBestAndAStoppedClock) {
    GameFixture f;
    const Game g = GetParam()();
    // Written before the load, since the start of the scene reads the stored best into its label.
    engine::settings().setInt(g.key, 7);
    engine::time().setTimeScale(1.3f);  // as a level leaves it
    // Static members survive a scene change, so the test dirties them first. If the controller did
    // not reset them on start, a second match would open already over and with the old score.
    g.gameOver = true;                   // as a finished match leaves the class
    g.score = 55;
    f.load(g.scene);
    f.frames(1);
    EXPECT_FLOAT_EQ(engine::time().timeScale(), 1.f);
    EXPECT_TRUE(g.startMenu);
    EXPECT_FALSE(g.gameOver);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(text(f, "Best"), "Best: 7");
    EXPECT_TRUE(f.object("Start menu").activeSelf());
    EXPECT_FALSE(f.object("Game over menu").activeSelf());
    EXPECT_FALSE(f.object("Score").activeSelf());
    f.frames(120);
    EXPECT_EQ(text(f, "time left"), "");  // the clock does not run before the start
    EXPECT_EQ(g.ballsWaiting(), 0);
}

TEST_P(Match, TheClockShowsSixtyAtTheFirstPlayingFrameAndCountsDownByFrameTime) {
    GameFixture f;
    const Game g = GetParam()();
    f.load(g.scene);
    f.frames(1);
    g.startGame();
    EXPECT_FALSE(f.object("Start menu").activeSelf());
    EXPECT_FALSE(f.object("Best").activeSelf());
    EXPECT_TRUE(f.object("Score").activeSelf());
    EXPECT_EQ(g.ballsWaiting(), 1);
    f.frames(1);
    // One frame of 1/60 s has been taken off, leaving 59.983, which rounds to 60.0. After 60 more
    // frames 58.983 are left and show as 59.0, and after another 30 it is 58.483, shown as 58.5.
    EXPECT_EQ(text(f, "time left"), "60.0");
    EXPECT_EQ(text(f, "Score"), "0");
    f.frames(60);
    EXPECT_EQ(text(f, "time left"), "59.0");
    f.frames(30);
    EXPECT_EQ(text(f, "time left"), "58.5");
}

TEST_P(Match, EndsAtTheFirstFrameWithNoTimeLeftAndThenSpawnsNoBalls) {
    GameFixture f;
    const Game g = GetParam()();
    f.load(g.scene);
    f.frames(1);
    g.startGame();
    // The frames the clock takes to run out, subtracting the frame's duration as the controller does.
    f.frames(1);
    // Read after a played frame, so it is the duration the clock really subtracted.
    const float dt = engine::time().deltaTime();
    float t = 60.f - dt;
    int left = 0;
    // Repeats the subtraction in float instead of dividing 60 by dt, since rounding over some 3600
    // steps can move the end by a frame. One frame is already played, hence the start at 60 - dt.
    while (t > 0.f) {
        t -= dt;
        ++left;
    }
    // Stops on the last frame that still has time left, so the next single frame must be the one
    // that ends the match.
    f.frames(left - 1);
    EXPECT_FALSE(g.gameOver);
    EXPECT_FALSE(f.object("Game over menu").activeSelf());
    // Set one frame before the end, so the label of the finished match must take the score as it
    // stands at that moment.
    g.score = 30;
    f.frames(1);
    EXPECT_TRUE(g.gameOver);
    EXPECT_TRUE(f.object("Game over menu").activeSelf());
    EXPECT_EQ(text(f, "Score"), "Score: 30");
    EXPECT_EQ(text(f, "time left"), "");
    f.frames(1);  // the waiting ball goes with the match
    EXPECT_EQ(g.ballsWaiting(), 0);
    // A spawn can still be asked for after the end, for instance by a ball thrown late, and must
    // then do nothing.
    g.spawnBall();
    f.frames(1);
    EXPECT_EQ(g.ballsWaiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothGames, Match, ::testing::Values(&basketball, &soccer),
                         [](const auto& row) { return row.param().scene; });

// --- the best score ------------------------------------------------------------------------------

struct BestCase {
    const char* name;
    // Nothing here means the key is not written at all, which is a different start from a stored
    // 0.
    std::optional<int> stored;
    int score;
    std::optional<int> expected;  // nothing: the key is still absent
};
std::ostream& operator<<(std::ostream& os, const BestCase& c) { return os << c.name; }

class BestScore : public ::testing::TestWithParam<BestCase> {};

TEST_P(BestScore, IsStoredOnlyWhenTheMatchBeatsItStrictly) {
    const BestCase& c = GetParam();
    for (Game (*make)() : {&basketball, &soccer}) {
        GameFixture f;
        const Game g = make();
        if (c.stored) engine::settings().setInt(g.key, *c.stored);
        f.load(g.scene);
        f.frames(1);
        g.startGame();
        // Set after the start and before the time runs out, because the comparison with the stored
        // best is made when the match ends.
        g.score = c.score;
        playSeconds(f, 61.0);
        ASSERT_TRUE(g.gameOver) << g.scene;
        if (c.expected) {
            // The fallback of -1 is no score any case expects, so a missing key can't pass for a
            // stored best.
            EXPECT_EQ(engine::settings().getInt(g.key, -1), *c.expected) << g.scene;
        } else {
            EXPECT_FALSE(engine::settings().hasKey(g.key)) << g.scene;
        }
        // Looks up the other game's key, which must be absent. This relies on every fixture
        // starting with empty settings, as the loop plays basketball first and may have stored its
        // best.
        EXPECT_EQ(g.key == "Best(basketball)" ? engine::settings().hasKey("Best(soccer)") : engine::settings().hasKey("Best(basketball)"),
                  false)
            << "each game keeps its own best";
    }
}

// A missing best counts as 0: a match of 0 points does not beat it and leaves the key absent,
// while 40 points are stored.
INSTANTIATE_TEST_SUITE_P(Cases, BestScore,
                         ::testing::Values(BestCase{"NothingStoredAndNoPoints", std::nullopt, 0, std::nullopt},
                                           BestCase{"FirstMatchWithPoints", std::nullopt, 40, 40},
                                           BestCase{"Beaten", 20, 30, 30},
                                           BestCase{"Equalled", 30, 30, 30},
                                           BestCase{"NotReached", 90, 30, 90}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- the clock's text -----------------------------------------------------------------------------

TEST(TimeLeftLabel, OneDecimalPlaceWithAPointAndNoNegativeZero) {
    EXPECT_EQ(FormatTimeLeft(60.f), "60.0");
    EXPECT_EQ(FormatTimeLeft(59.98333f), "60.0");
    EXPECT_EQ(FormatTimeLeft(12.34f), "12.3");
    // Rounding may add a digit before the point, so the label can grow from three characters to
    // four.
    EXPECT_EQ(FormatTimeLeft(9.96f), "10.0");
    EXPECT_EQ(FormatTimeLeft(0.01f), "0.0");
    // Plain formatting of a small negative number would give "-0.0", and the last subtraction of a
    // match can well end just below zero.
    EXPECT_EQ(FormatTimeLeft(-0.01f), "0.0");
}

TEST(MatchScene, AMissingNamedObjectIsReportedWithTheSceneAndTheName) {
    GameFixture f;
    // The scene has only what play itself needs: a camera with the controller and its ball, and
    // the place where balls appear. The menus and labels are all left out.
    f.write("scenes/NoLabels.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "Basketball", "ball": "@prefabs/Basketball"}]},
      {"name": "spawnpoint"}]})");
    f.load("NoLabels");
    f.frames(2);
    EXPECT_TRUE(f.logged("Basketball: the scene \"NoLabels\" has no object named \"Start menu\"; it is not a complete mini-game scene"));
    // The match still runs without its labels.
    engine::scenes().findObjectOfType<Basketball>()->startGame();
    f.frames(2);
    EXPECT_FALSE(Basketball::startMenu);
    // Exactly one ball shows that the controller got past the missing objects and reached its
    // spawn.
    EXPECT_EQ(engine::scenes().findObjectsOfType<Shooting>().size(), 1u);
}

}  // namespace
