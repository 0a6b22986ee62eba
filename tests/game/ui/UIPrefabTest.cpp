// The UI template every level clones: every field of its screens is set, its controls are wired and
// big enough for a thumb, and the aiming area lies behind the game screen's widgets.
#include "UiScenes.hpp"

#include "engine/ui/Ui.hpp"
#include "game/ui/Knob.hpp"
#include "game/ui/Screen.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace Quorvik;
using test::GameFixture;
using uitest::child;

namespace {

TEST(UIPrefab, EveryFieldOfTheUIAndItsScreensIsSet) {
    GameFixture fixture;
    UI& ui = uitest::cloneUi(fixture);
    ASSERT_TRUE(ui.MenuScreen);
    ASSERT_TRUE(ui.GameScreen);
    ASSERT_TRUE(ui.WinScreen);
    ASSERT_TRUE(ui.LoseScreen);
    ASSERT_TRUE(ui.DebugScreen);
    ASSERT_TRUE(ui.EventSystem);

    const GameScreen& game = *ui.GameScreen;
    EXPECT_TRUE(game.TextBalls);
    ASSERT_EQ(game.Fails.size(), 3u);
    for (const auto& fail : game.Fails) EXPECT_TRUE(fail);
    EXPECT_TRUE(game.Tutorial);
    EXPECT_TRUE(game.PowerSlider);
    EXPECT_TRUE(game.Knob);
    EXPECT_TRUE(ui.WinScreen->CanvasGroup);
    ASSERT_TRUE(ui.DebugScreen->Prefab);
    EXPECT_TRUE(ui.DebugScreen->Prefab->Button);
    EXPECT_TRUE(ui.DebugScreen->Prefab->Name);
    EXPECT_TRUE(ui.DebugScreen->Root);
    EXPECT_TRUE(ui.DebugScreen->Root->object().getComponent<engine::GridLayout>());

    // The references point into the clone, not into the template.
    EXPECT_EQ(&game.TextBalls->object().scene(), &fixture.scene());
    EXPECT_EQ(ui.WinScreen->CanvasGroup->object().getComponent<WinScreen>(), ui.WinScreen.get());
}

TEST(UIPrefab, OpensOnTheMenuWithTheOtherScreensHidden) {
    GameFixture fixture;
    UI& ui = uitest::cloneUi(fixture);
    EXPECT_TRUE(ui.MenuScreen->object().activeSelf());
    EXPECT_FALSE(ui.GameScreen->object().activeSelf());
    EXPECT_FALSE(ui.WinScreen->object().activeSelf());
    EXPECT_FALSE(ui.LoseScreen->object().activeSelf());
    EXPECT_FALSE(ui.DebugScreen->object().activeSelf());
    EXPECT_FALSE(ui.GameScreen->Knob->object().activeSelf());
    EXPECT_EQ(ui.GameScreen->Knob->object().getComponent<engine::UiRect>()->pivot(), engine::Vector2(0.5f));
    const engine::Canvas& canvas = *ui.object().getComponent<engine::Canvas>();
    EXPECT_EQ(canvas.referenceResolution(), engine::Vector2(1080.f, 1920.f));
}

TEST(UIPrefab, EveryControlCallsAnOperationAndFitsAThumb) {
    GameFixture fixture;
    UI& ui = uitest::cloneUi(fixture);
    std::set<std::string> operations;
    for (UIAction* action : ui.object().getComponentsInChildren<UIAction>(true)) {
        operations.insert(action->Operation);
        const engine::SceneObject& o = action->object();
        EXPECT_TRUE(o.getComponent<engine::Button>() || o.getComponent<engine::Slider>()) << o.name << " has nothing to press";
    }
    EXPECT_EQ(operations, (std::set<std::string>{"StartGame", "ChangeSkin", "ChangePower", "LoadNextLevel", "RestartLevel",
                                                 "ShowDebug", "SoundToggle", "VibroToggle", "Hint"}));
    // Touch targets of at least 160 reference pixels each way.
    for (engine::Selectable* control : ui.object().getComponentsInChildren<engine::Selectable>(true)) {
        const engine::Vector2 size = control->object().getComponent<engine::UiRect>()->size();
        EXPECT_GE(size.x, 160.f) << control->object().name;
        EXPECT_GE(size.y, 160.f) << control->object().name;
    }
}

TEST(UIPrefab, TheAimingAreaCoversTheScreenBehindTheGameScreensWidgets) {
    GameFixture fixture;
    UI& ui = uitest::cloneUi(fixture);
    ui.MenuScreen->Hide();
    ui.GameScreen->Show();
    engine::SceneObject& area = child(ui.GameScreen->object(), "TouchArea");
    const engine::Image& image = *area.getComponent<engine::Image>();
    EXPECT_EQ(image.color().a, 0.f);
    EXPECT_TRUE(image.raycastTarget());
    engine::layoutUi();
    const engine::ScreenRect r = area.getComponent<engine::UiRect>()->worldRect();
    EXPECT_EQ(r.x, 0.f);
    EXPECT_EQ(r.y, 0.f);
    EXPECT_EQ(r.width, 1080.f);
    EXPECT_EQ(r.height, 1920.f);

    // Drags that start on the hints reach the aiming area; the power slider keeps its own.
    for (engine::SceneObject* over : {ui.GameScreen->Tutorial.get(), &ui.GameScreen->TextBalls->object(),
                                      &ui.GameScreen->Fails[1]->object()}) {
        engine::Graphic* hit = engine::raycastUi(over->getComponent<engine::UiRect>()->worldRect().center());
        ASSERT_NE(hit, nullptr) << over->name;
        EXPECT_EQ(hit->object().name, "TouchArea") << over->name;
    }
    const engine::Vector2 onSlider = ui.GameScreen->PowerSlider->object().getComponent<engine::UiRect>()->worldRect().center();
    EXPECT_EQ(engine::pointerReceiverFor(&engine::raycastUi(onSlider)->object()), &ui.GameScreen->PowerSlider->object());
}

// The hint button sits where nothing else is: clear of every other panel of the game screen, below the
// band where drags start (the level bot presses 330 px under the top), inside the screen.
TEST(UIPrefab, TheHintButtonCoversNoOtherPanel) {
    GameFixture fixture;
    UI& ui = uitest::cloneUi(fixture);
    ui.MenuScreen->Hide();
    ui.GameScreen->Show();
    engine::layoutUi();
    const auto rectOf = [&](const char* path) { return child(ui.GameScreen->object(), path).getComponent<engine::UiRect>()->worldRect(); };
    const engine::ScreenRect hint = rectOf("HintPanel");
    EXPECT_GE(hint.x, 0.f);
    EXPECT_GE(hint.y, 0.f);
    EXPECT_LE(hint.xMax(), 1080.f);
    EXPECT_LT(hint.yMax(), 1920.f - 330.f);
    for (const char* other : {"HUD", "Fails", "Tutorial", "PowerLabel", "PowerSlider", "SkinPicker"}) {
        const engine::ScreenRect r = rectOf(other);
        const bool apart = hint.xMax() <= r.x || r.xMax() <= hint.x || hint.yMax() <= r.y || r.yMax() <= hint.y;
        EXPECT_TRUE(apart) << "the hint's panel overlaps " << other;
    }
    // What the ghost draws never takes a press: the player's own drag starts wherever the ghost is.
    for (engine::Graphic* g : child(ui.GameScreen->object(), "Hint").getComponentsInChildren<engine::Graphic>(true))
        EXPECT_FALSE(g->raycastTarget()) << g->object().name;
    EXPECT_FALSE(child(ui.GameScreen->object(), "PowerSlider/HandleArea/PowerMark").getComponent<engine::Graphic>()->raycastTarget());
}

TEST(UIPrefab, ALevelClonesItFromTheTuningData) {
    GameFixture fixture;
    uitest::Level level = uitest::startLevel(fixture);
    EXPECT_TRUE(level.game->ui());
    EXPECT_EQ(&level.ui().object().scene(), &fixture.scene());
    EXPECT_EQ(level.ui().GameScreen->TextBalls->text(), "Loop: 0/3");
}

}  // namespace
