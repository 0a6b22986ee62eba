// The HUD line: the level's goal and the counters, as UIBallCountSystem writes them each run.
#include "UiScenes.hpp"

#include "engine/ui/Ui.hpp"
#include "game/ui/UIBallCountSystem.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace Quorvik;
using test::GameFixture;

namespace {

// The system alone in a group over a level's settings and the real UI template, so that the counters
// are exactly what a case sets (in the game other systems move them).
class HudHarness {
public:
    HudHarness() {
        fixture.write("scenes/Hud.json", R"({"objects": [{"name": "Level", "components": [{"type": "SceneData"}]}]})");
        fixture.load("Hud");
        scene = fixture.object("Level").getComponent<SceneData>();
        ui = &uitest::cloneUi(fixture);
        group.add<UIBallCountSystem>();
        group.inject(&runtime).inject(scene).inject(ui);
        group.init();
    }
    std::string run() {
        group.run();
        return ui->GameScreen->TextBalls->text();
    }

    GameFixture fixture;
    engine::ecs::World world;
    engine::ecs::SystemGroup group{world};
    RuntimeData runtime;
    SceneData* scene = nullptr;
    UI* ui = nullptr;
};

struct HudCase {
    int sceneHoops;
    int ballsCountToWin;
    int chairCount;
    int runtimeHoops;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const HudCase& c) {
    return out << "hoops " << c.sceneHoops << ", to win " << c.ballsCountToWin << ", chairs " << c.chairCount << ", hit "
               << c.runtimeHoops << " -> \"" << c.expected << "\"";
}

class HudLine : public ::testing::TestWithParam<HudCase> {};

TEST_P(HudLine, ShowsTheGoalOfTheLevelAndTheCountersAsTheyAre) {
    const HudCase& c = GetParam();
    HudHarness hud;
    hud.scene->Hoop = c.sceneHoops;
    hud.scene->BallsCountToWin = c.ballsCountToWin;
    hud.runtime.ChairCount = c.chairCount;
    hud.runtime.Hoop = c.runtimeHoops;
    EXPECT_EQ(hud.run(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HudLine,
    ::testing::Values(
        // No hoops: the loop count against the balls to win; the hoop counter is not shown.
        HudCase{0, 3, 0, 0, "Loop: 0/3"}, HudCase{0, 3, 2, 7, "Loop: 2/3"},
        HudCase{0, 3, 4, 0, "Loop: 4/3"},  // past the goal: not capped
        HudCase{0, 12, -1, 0, "Loop: -1/12"}, HudCase{0, 0, 0, 0, "Loop: 0/0"},
        HudCase{-1, 5, 1, 3, "Loop: 1/5"},  // a negative hoop count reads as none
        // One hoop: the target, whatever the counters.
        HudCase{1, 3, 0, 0, "Hit the target"}, HudCase{1, 3, 2, 1, "Hit the target"},
        // More: the hoops hit against the level's hoops; the loop count is not shown.
        HudCase{4, 3, 9, 0, "Hit targets: 0/4"}, HudCase{4, 3, 0, 2, "Hit targets: 2/4"},
        HudCase{2, 3, 0, 5, "Hit targets: 5/2"}));

TEST(HudLine, FollowsTheCountersEveryRunInEveryState) {
    HudHarness hud;
    hud.scene->BallsCountToWin = 3;
    struct Step {
        int chairCount;
        GameState state;
    };
    const std::vector<Step> steps = {{0, GameState::BeforePlay}, {1, GameState::Play}, {2, GameState::Play},
                                     {1, GameState::Play},  // a ball left the loop: the count falls again
                                     {3, GameState::Win},   {0, GameState::Lose}};
    std::vector<std::string> shown;
    for (const Step& s : steps) {
        hud.runtime.ChairCount = s.chairCount;
        hud.runtime.GameState = s.state;
        shown.push_back(hud.run());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Loop: 0/3", "Loop: 1/3", "Loop: 2/3", "Loop: 1/3", "Loop: 3/3", "Loop: 0/3"}));
}

TEST(HudLine, TheLevelsUpdateGroupWritesItAfterTheCounters) {
    GameFixture fixture;
    uitest::Level level = uitest::startLevel(fixture);
    EXPECT_EQ(level.ui().GameScreen->TextBalls->text(), "Loop: 0/3");
    level.data->Hoop = 4;
    level.runtime().Hoop = 2;
    fixture.frames(1);
    EXPECT_EQ(level.ui().GameScreen->TextBalls->text(), "Hit targets: 2/4");
}

}  // namespace
