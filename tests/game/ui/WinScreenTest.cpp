// The win screen's fade: invisible when shown, fading in after the win delay, and nothing left running
// once the UI is gone.
#include "UiScenes.hpp"

#include "engine/anim/Tween.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ui/Screen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Quorvik;
using test::GameFixture;

namespace {

class WinScreenFade : public ::testing::Test {
protected:
    // Plays one frame and counts the game time it advanced.
    void step() {
        fixture.frames(1);
        elapsed += engine::time().deltaTime();
    }
    float alpha() const { return ui->WinScreen->CanvasGroup->alpha(); }

    GameFixture fixture;
    UI* ui = &uitest::cloneUi(fixture);
    const StaticData& data = *engine::services().get<StaticData>();
    float elapsed = 0.f;
};

TEST_F(WinScreenFade, IsInvisibleWhenShownThenFadesInAfterTheWinDelay) {
    ASSERT_GT(data.TimeToWin, 0.1f);
    ASSERT_GT(data.FadeTime, 0.1f);
    fixture.frames(1);
    ui->WinScreen->Show();
    EXPECT_TRUE(ui->WinScreen->object().activeSelf());
    EXPECT_EQ(alpha(), 0.f);

    // Within the delay it stays invisible.
    while (elapsed + 0.05f < data.TimeToWin) {
        step();
        ASSERT_EQ(alpha(), 0.f) << "at " << elapsed << " s";
    }
    // Then it begins to show, before the fade is over.
    while (elapsed < data.TimeToWin + 0.5f * data.FadeTime) step();
    EXPECT_GT(alpha(), 0.f);
    EXPECT_LT(alpha(), 1.f);
    // And is opaque once the delay and the fade have passed.
    while (elapsed < data.TimeToWin + data.FadeTime + 0.02f) step();
    EXPECT_EQ(alpha(), 1.f);
    EXPECT_TRUE(ui->WinScreen->object().activeSelf());
}

TEST_F(WinScreenFade, HidingFadesOutThenSwitchesTheScreenOff) {
    ui->WinScreen->Show();
    while (elapsed < data.TimeToWin + data.FadeTime + 0.02f) step();
    ui->WinScreen->Hide();
    const float hiddenAt = elapsed;
    EXPECT_TRUE(ui->WinScreen->object().activeSelf());
    while (elapsed < hiddenAt + data.FadeTime + 0.02f) step();
    EXPECT_EQ(alpha(), 0.f);
    EXPECT_FALSE(ui->WinScreen->object().activeSelf());
}

// A win that could not be saved says so on the win screen, beside the rest of it; a saved one does not.
TEST_F(WinScreenFade, SaysSoWhenTheWinCouldNotBeSaved) {
    ASSERT_TRUE(ui->WinScreen->SaveNote) << "the UI template places the note";
    ui->WinScreen->Show();
    EXPECT_FALSE(ui->WinScreen->SaveNote->activeSelf()) << "a fresh store in memory is what tests ask for";
    ui->WinScreen->Hide();
    // A data folder that cannot be made (its path is a file): the settings live in memory for the session.
    const std::filesystem::path notAFolder = std::filesystem::temp_directory_path() / "quorvik-win-note-not-a-folder";
    std::ofstream(notAFolder) << "a file";
    engine::openSettings(notAFolder);
    ui->WinScreen->Show();
    EXPECT_TRUE(ui->WinScreen->SaveNote->activeSelf());
    engine::openSettingsInMemory();
    std::filesystem::remove(notAFolder);
}

class WinScreenTeardown : public WinScreenFade, public ::testing::WithParamInterface<bool> {};

TEST_P(WinScreenTeardown, ALevelLoadedMidFadeLeavesNoTweenBehind) {
    ui->WinScreen->Show();
    for (int i = 0; i < 10; ++i) step();
    if (GetParam()) ui->WinScreen->Hide();  // a fade-out with its switch-off callback in flight too
    ASSERT_GT(engine::tweens().active(), 0u);

    fixture.write("scenes/Next.json", uitest::kEmptyScene);
    fixture.load("Next");
    EXPECT_EQ(engine::tweens().active(), 0u);
    // Past both fades: nothing writes to the destroyed group or calls back.
    for (int i = 0; i < 240; ++i) fixture.frames(1);
    EXPECT_EQ(fixture.scene().name(), "Next");
}

INSTANTIATE_TEST_SUITE_P(ShownOrHidden, WinScreenTeardown, ::testing::Bool());

}  // namespace
