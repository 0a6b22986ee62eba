// The game screen of a shipped level: the "Drag down to aim" hint leaves after as many released aims as
// the level asks, and the HUD, the menu and the win screen name the level by its place in the list.
#include "../GameFixture.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/LevelLabel.hpp"
#include "game/ui/UI.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using engine::Vector2;

namespace {

// Checks what a shipped level's screen tells the player: how long the aiming hint stays, and which
// number the level goes by. The hint cases load a level, override its number of tutorial throws,
// start the game and then make real pointer drags before looking at the hint. The title is tested
// first as a plain function of the level list, then as the text shown on the menu and, once the
// game has started, on the HUD.
struct TutorialCase {
    int tutorialThrows;  // the level's setting
    int aims;            // aims released
    bool shown;
};

class Tutorial : public ::testing::TestWithParam<TutorialCase>, public test::GameFixture {
protected:
    // One full aim: pressed 15 pixels above the start, moved onto it, dragged 600 pixels down and
    // released. The 40 frames after it let the game act on the release before the next aim or the
    // check.
    void aimAndRelease() {
        const Vector2 start{540, 1300}, end{560, 700};
        frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Down, start + Vector2{0, 15}); });
        frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Move, start); });
        frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Move, end); });
        frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Up, end); });
        frames(40);
    }
};

TEST_P(Tutorial, LeavesAfterTheAimsTheLevelAsksFor) {
    const TutorialCase& c = GetParam();
    // The drag is given in pixels of a 1080 x 1920 screen, so the size is set before the level
    // loads.
    engine::input().setScreenSize(1080, 1920);
    load("Level01");
    frames(2);
    // Replaces the level's own setting before StartGame, so that the whole of play runs with the
    // case's number.
    engine::scenes().findObjectOfType<SceneData>()->TutorialThrows = c.tutorialThrows;
    UI* ui = engine::scenes().findObjectOfType<UI>();
    ui->StartGame();
    frames(2);
    for (int i = 0; i < c.aims; ++i) aimAndRelease();
    EXPECT_EQ(object("UI/GameScreen/Tutorial").activeSelf(), c.shown)
        << c.aims << " aims released on a level that teaches " << c.tutorialThrows;
}

// The hint goes once the aims reach the setting: with 2 asked for, it is still there after one and
// gone after two. With 0 it is hidden from the start of play, without an aim.
INSTANTIATE_TEST_SUITE_P(Cases, Tutorial,
                         ::testing::Values(TutorialCase{1, 0, true}, TutorialCase{1, 1, false}, TutorialCase{2, 1, true},
                                           TutorialCase{2, 2, false}, TutorialCase{0, 0, false}));

// The number is the index plus one, so the entry at index 2 gives "Level 3". A name that is not in
// the list gives an empty title.
TEST(LevelTitle, ThePlaceInTheListCountedFromOne) {
    const Levels levels{{"Level01", "Level02", "Level03"}, 0};
    EXPECT_EQ(LevelTitle(levels, "Level01"), "Level 1");
    EXPECT_EQ(LevelTitle(levels, "Level03"), "Level 3");
    EXPECT_EQ(LevelTitle(levels, "Test"), "") << "a scene outside the list is not numbered";
}

TEST(LevelLabel, TheMenuAndTheHudNameTheLevel) {
    test::GameFixture game;
    game.load("Level03");
    game.frames(2);
    EXPECT_EQ(game.object("UI/MenuScreen/Level/Text").getComponent<engine::Text>()->text(), "Level 3");
    engine::scenes().findObjectOfType<UI>()->StartGame();
    game.frames(2);
    EXPECT_EQ(game.object("UI/GameScreen/HUD/Level").getComponent<engine::Text>()->text(), "Level 3");
}

}  // namespace
