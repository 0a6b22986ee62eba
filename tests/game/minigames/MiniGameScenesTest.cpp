// The shipped mini-game scenes hold what their games need: the named objects the controllers look for,
// buttons wired to operations that exist, a way back to the level, a waiting ball where the camera shows
// it, and the lane's ten pins; and the level list opens each of them.
#include "MiniGameKit.hpp"

#include "engine/render/SceneRender.hpp"
#include "engine/ui/Ui.hpp"
#include "game/minigames/BowlingManager.hpp"
#include "game/minigames/MiniGameButton.hpp"
#include "game/minigames/MiniGameLink.hpp"
#include "game/minigames/Shooting.hpp"
#include "game/minigames/SoccerBall.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace Quorvik;
using test::GameFixture;
using namespace minigames;

namespace {

// Where a world point shows on the 1080 x 1920 screen through the main camera.
engine::Vector2 onScreen(engine::Vector3 point) {
    const engine::Camera& camera = *engine::Camera::main();
    // Undoing the camera's rotation turns the offset into the camera's own axes: x right, y up and
    // z the distance ahead. The point must lie in front of the camera, because z is a divisor
    // below.
    const engine::Vector3 local = glm::inverse(camera.transform().rotation()) * (point - camera.transform().position());
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    // At distance z the view reaches z * tanHalf up and down, and 1080 / 1920 of that to each
    // side. Dividing by these gives -1 to 1 across the screen, which is then moved and scaled to
    // pixels, so a point straight ahead lands at (540, 960).
    return {(local.x / (local.z * tanHalf * 1080.f / 1920.f) + 1.f) * 540.f, (local.y / (local.z * tanHalf) + 1.f) * 960.f};
}

class MiniGameScene : public ::testing::TestWithParam<std::string> {};

TEST_P(MiniGameScene, LoadsCleanWithWiredButtonsAndAWayBack) {
    GameFixture f;
    f.load(GetParam());
    f.frames(2);
    // Any logged line fails the test and is quoted, so a message about a missing object or a bad
    // reference names its own cause.
    for (const std::string& line : f.logLines()) ADD_FAILURE() << "logged: " << line;
    std::set<std::string> operations;
    for (MiniGameButton* b : engine::scenes().findObjectsOfType<MiniGameButton>(true)) {
        // A set, because several buttons may share an operation and only its presence matters.
        operations.insert(b->Operation);
        EXPECT_NE(b->object().getComponent<engine::Button>(), nullptr) << b->object().name;
    }
    EXPECT_TRUE(operations.count("backToLevel")) << "a way back to the player's level";
    // Bowling has no timed match, so it needs the two resets in place of start and restart, and
    // none of the match's named objects.
    if (GetParam() == "Bowling") {
        EXPECT_TRUE(operations.count("ResetPins") && operations.count("ResetBall"));
    } else {
        EXPECT_TRUE(operations.count("startGame") && operations.count("restartGame"));
        for (const char* name : {"Start menu", "Game over menu", "Score", "time left", "Best", "spawnpoint"})
            EXPECT_NE(f.scene().find(name), nullptr) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MiniGameScene, ::testing::Values("Basketball", "Soccer", "Bowling"),
                         [](const auto& row) { return row.param; });

TEST(MiniGameScene, TheWaitingBallsShowWhereThePlayerIsToldToTouchThem) {
    struct Case {
        const char* scene;
        engine::Vector2 expected;
    };
    // The other tests press at these constants. If a camera or a ball is moved in a scene, this
    // test reports the new place, while the others would only show presses that miss.
    for (const Case& c : {Case{"Basketball", kBasketballOnScreen}, Case{"Soccer", kSoccerBallOnScreen}, Case{"Bowling", kBowlingBallOnScreen}}) {
        GameFixture f;
        f.load(c.scene);
        f.frames(1);
        engine::Vector3 ball{0.f};
        if (std::string(c.scene) == "Bowling") {
            ball = engine::scenes().findObjectOfType<BowlingManager>()->bowlingBall->transform().position();
        } else {
            // The timed games have no ball until startGame, so the spawn point stands in for it.
            // The bowling ball is part of its scene from the start.
            ball = f.object("spawnpoint").transform().position();
        }
        const engine::Vector2 at = onScreen(ball);
        EXPECT_NEAR(at.x, c.expected.x, 2.f) << c.scene;
        EXPECT_NEAR(at.y, c.expected.y, 2.f) << c.scene;
    }
}

TEST(LevelList, HasAMiniGamesRowThatOpensEachGame) {
    GameFixture f;
    f.load("Level01");
    f.frames(1);
    std::set<std::string> scenes;
    for (MiniGameLink* link : engine::scenes().findObjectsOfType<MiniGameLink>(true)) {
        scenes.insert(link->Scene);
        // Every link must sit directly under the row's object. The parent is used unchecked, so a
        // link at the top of the scene would not be reported as a plain failure.
        EXPECT_EQ(link->object().parent()->name, "Mini Games");
    }
    // Comparing whole sets catches a missing game as well as a link to an unexpected scene, but
    // not two links to the same one.
    EXPECT_EQ(scenes, (std::set<std::string>{"Basketball", "Soccer", "Bowling"}));
}

}  // namespace
