// The stars of a win: balls thrown against the level's par, the line that goes with them, the best
// kept per level of the list, and the par read from a level's stored plan.
#include "../GameFixture.hpp"

#include "engine/platform/Settings.hpp"
#include "game/core/Progress.hpp"
#include "game/flow/LevelStars.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;

namespace {

// One row of the table: balls thrown and the level's par go in, the stars and their line are
// expected back.
struct StarsCase {
    int thrown, par, stars;
    const char* line;
};

class Stars : public ::testing::TestWithParam<StarsCase> {};

// The line is looked up from the row's expected stars, not from what LevelStars returned, so a
// wrong count and a wrong text fail separately.
TEST_P(Stars, WithinTheParThreeWithinTwiceTwoElseOne) {
    const StarsCase& c = GetParam();
    EXPECT_EQ(LevelStars(c.thrown, c.par), c.stars) << c.thrown << " balls against a par of " << c.par;
    EXPECT_STREQ(StarsLine(c.stars), c.line);
}

// The rows sit on both sides of each limit: against a par of 3, 3 balls still earn three stars, 4
// and 6 earn two, and 7, one past twice the par, earns one.
INSTANTIATE_TEST_SUITE_P(Cases, Stars,
                         ::testing::Values(StarsCase{1, 1, 3, "Perfect!"}, StarsCase{2, 1, 2, "Well done"},
                                           StarsCase{3, 1, 1, "Level complete"}, StarsCase{3, 3, 3, "Perfect!"},
                                           StarsCase{4, 3, 2, "Well done"}, StarsCase{6, 3, 2, "Well done"},
                                           StarsCase{7, 3, 1, "Level complete"}, StarsCase{20, 5, 1, "Level complete"},
                                           // a par below one counts as one
                                           StarsCase{1, 0, 3, "Perfect!"}, StarsCase{2, 0, 2, "Well done"}));

TEST(StarsText, FilledThenEmpty) {
    EXPECT_EQ(StarsText(3), "\u2605 \u2605 \u2605");
    EXPECT_EQ(StarsText(2), "\u2605 \u2605 \u2606");
    EXPECT_EQ(StarsText(0), "\u2606 \u2606 \u2606");
}

// The checks build on each other in order: 2 is stored, 1 leaves it alone, 3 replaces it.
// RecordStars returns the best kept, not the stars just won, and the settings key is the level's
// number followed by BestStars.
TEST(BestStars, OneKeyPerLevelOfTheListKeepingTheBest) {
    test::GameFixture game;
    EXPECT_EQ(Progress::BestStars(4), 0) << "nothing won yet";
    EXPECT_EQ(Progress::RecordStars(4, 2), 2);
    EXPECT_EQ(engine::settings().getInt("4BestStars"), 2);
    EXPECT_EQ(Progress::RecordStars(4, 1), 2) << "a worse win keeps the best";
    EXPECT_EQ(Progress::RecordStars(4, 3), 3);
    EXPECT_EQ(Progress::BestStars(4), 3);
    EXPECT_EQ(Progress::BestStars(5), 0) << "each level its own";
}

TEST(LevelPar, ThePlansThrowsOrTheGoalWithoutAPlan) {
    test::GameFixture game;
    // Two full drags, from press to release, make two throws; the StartGame call adds none.
    game.write("plans/Two.json", R"({"events": [
      {"frame": 2, "call": "StartGame"},
      {"frame": 3, "pointer": "down", "x": 540, "y": 1590}, {"frame": 4, "pointer": "move", "x": 540, "y": 1578},
      {"frame": 5, "pointer": "move", "x": 560, "y": 900}, {"frame": 6, "pointer": "up", "x": 560, "y": 900},
      {"frame": 30, "pointer": "down", "x": 540, "y": 1590}, {"frame": 31, "pointer": "move", "x": 540, "y": 1578},
      {"frame": 32, "pointer": "move", "x": 500, "y": 900}, {"frame": 33, "pointer": "up", "x": 500, "y": 900}]})");
    // A lone brace is not valid JSON, so this plan exists but cannot be read.
    game.write("plans/Broken.json", "{");
    // The goal passed in differs from the plan's two throws, so a 2 can only come from the plan.
    EXPECT_EQ(LevelPar("Two", 5, nullptr), 2);
    EXPECT_EQ(LevelPar("NoPlan", 5, nullptr), 5);
    EXPECT_EQ(LevelPar("Broken", 4, nullptr), 4);
}

}  // namespace
