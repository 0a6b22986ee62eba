// The UI's operations and the controls of the template that call them.
#include "UiScenes.hpp"

#include "engine/platform/Settings.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/Components.hpp"
#include "game/core/Progress.hpp"
#include "game/ui/Screen.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace Quorvik;
using test::GameFixture;
using uitest::child;
using uitest::Level;

namespace {

// Calls the UI's operations, directly or by tapping the template's controls, and reads what they
// leave behind: event entities in the game's world, saved settings, screens switched on or off,
// and the stored progress. Events have to be read before the next frame, because a run of the
// update group removes them. The level list tests write their own list of levels and set the
// progress before showing the list, and the last tests check which of two event dispatchers stays
// in charge.
TEST(UIOperations, ChangeSkinRaisesOneEventThatOneRunOfTheGameSees) {
    GameFixture fixture;
    Level level = uitest::startLevel(fixture);
    engine::ecs::World& world = uitest::gameWorld();

    level.ui().ChangeSkin(3);
    const auto raised = uitest::entitiesWith<ChangeSkinEvent>(world);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].get<ChangeSkinEvent>().Value, 3);

    // The next run of the update group sees it; its removal point ends it.
    fixture.frames(1);
    EXPECT_TRUE(uitest::entitiesWith<ChangeSkinEvent>(world).empty());
    // A second frame makes sure that nothing raises the event again after its removal.
    fixture.frames(1);
    EXPECT_TRUE(uitest::entitiesWith<ChangeSkinEvent>(world).empty());
}

// --- the template's controls, pressed as the player would ------------------------------------------------

struct ControlCase {
    // Also used as the suffix of the test's name, so it must be unique and made of characters that
    // GoogleTest accepts there.
    const char* name;
    const char* path;  // under the UI's root
    // What the press must have done.
    void (*check)(Level& level);
    bool onGameScreen = false;  // pressed during play, with the game screen shown
};

std::ostream& operator<<(std::ostream& out, const ControlCase& c) { return out << c.name; }

// Gives the values of all the skin events now waiting, so comparing with a list of one value also
// proves that the tap raised a single event.
std::vector<int> skinValues() {
    std::vector<int> out;
    for (engine::ecs::Entity e : uitest::entitiesWith<ChangeSkinEvent>(uitest::gameWorld())) out.push_back(e.get<ChangeSkinEvent>().Value);
    return out;
}

class TemplateControl : public ::testing::TestWithParam<ControlCase> {};

// The check follows the tap with no frame run here in between, since a frame would clear the
// events it looks for. For controls on the game screen the screens are swapped by hand, which
// shows the control without going through a game start.
TEST_P(TemplateControl, CallsItsOperation) {
    GameFixture fixture;
    Level level = uitest::startLevel(fixture);
    if (GetParam().onGameScreen) {
        level.ui().MenuScreen->Hide();
        level.ui().GameScreen->Show();
    }
    uitest::tap(child(level.ui().object(), GetParam().path));
    GetParam().check(level);
}

// The toggles are expected to store 0 on the first tap, so they start switched on. The fallback of
// -1 tells a setting that was never written from one that was written as off.
INSTANTIATE_TEST_SUITE_P(
    Menu, TemplateControl,
    ::testing::Values(
        ControlCase{"StartButton", "MenuScreen/StartButton",
                    [](Level&) { EXPECT_EQ(uitest::entitiesWith<StartGameEvent>(uitest::gameWorld()).size(), 1u); }},
        ControlCase{"SoundToggle", "MenuScreen/Settings/Sound",
                    [](Level&) { EXPECT_EQ(engine::settings().getInt("SoundOn", -1), 0); }},
        ControlCase{"VibroToggle", "MenuScreen/Settings/Vibro",
                    [](Level&) { EXPECT_EQ(engine::settings().getInt("VibroOn", -1), 0); }},
        ControlCase{"DebugCorner", "DebugButton",
                    [](Level& level) { EXPECT_TRUE(level.ui().DebugScreen->object().activeSelf()); }}),
    [](const ::testing::TestParamInfo<ControlCase>& param) { return std::string(param.param.name); });

// The skin arrows live on the game screen: a skin change applies during play, so that is where they work.
INSTANTIATE_TEST_SUITE_P(
    Game, TemplateControl,
    ::testing::Values(
        ControlCase{"PreviousSkin", "GameScreen/SkinPicker/Previous", [](Level&) { EXPECT_EQ(skinValues(), std::vector<int>{-1}); },
                    true},
        ControlCase{"NextSkin", "GameScreen/SkinPicker/Next", [](Level&) { EXPECT_EQ(skinValues(), std::vector<int>{1}); }, true}),
    [](const ::testing::TestParamInfo<ControlCase>& param) { return std::string(param.param.name); });

// F1 is the desktop's key for the level list: it clicks the gear, so it opens and closes the list.
TEST(TemplateControl, F1TogglesTheLevelList) {
    GameFixture fixture;
    Level level = uitest::startLevel(fixture);
    engine::KeyShortcut* shortcut = child(level.ui().object(), "DebugButton").getComponent<engine::KeyShortcut>();
    ASSERT_NE(shortcut, nullptr);
    std::vector<bool> shown;
    // F2 must leave the list closed, F1 opens it, and lower-case f1 closes it again, which shows
    // that the case of the key's name does not matter.
    for (const char* key : {"F2", "F1", "f1"}) {
        // The test stands in for the frame loop: a new input frame is begun for each key, so that
        // a key pushed earlier does not count again, and the shortcut is then updated by hand.
        engine::input().beginFrame();
        engine::input().pushKey(key);
        shortcut->update();
        shown.push_back(level.ui().DebugScreen->object().activeSelf());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
}

// Setting the slider from code must raise the event just as dragging it would. Comparing the whole
// list demands exactly one event, with 120 passed on unscaled.
TEST(TemplateControl, PowerSliderSendsItsValue) {
    GameFixture fixture;
    Level level = uitest::startLevel(fixture);
    level.ui().GameScreen->Show();
    level.ui().GameScreen->PowerSlider->setValue(120.f);
    std::vector<float> values;
    for (engine::ecs::Entity e : uitest::entitiesWith<ChangePowerEvent>(uitest::gameWorld())) values.push_back(e.get<ChangePowerEvent>().Value);
    EXPECT_EQ(values, std::vector<float>{120.f});
}

// --- the debug screen ------------------------------------------------------------------------------------

struct DebugCase {
    int showDebugCalls;
    bool active;
    size_t buttons;  // built once, on the first showing
};

std::ostream& operator<<(std::ostream& out, const DebugCase& c) { return out << c.showDebugCalls << " calls"; }

class ShowDebug : public ::testing::TestWithParam<DebugCase> {};

// The count of children is taken whether the screen is open or closed, so it shows both that the
// buttons outlive a closing and that a later opening does not add a second set.
TEST_P(ShowDebug, TogglesTheDebugScreen) {
    GameFixture fixture;
    fixture.write("data/Levels.json", R"({"Scenes": ["Alpha", "Beta", "Gamma"]})");
    UI& ui = uitest::cloneUi(fixture);
    for (int i = 0; i < GetParam().showDebugCalls; ++i) ui.ShowDebug();
    EXPECT_EQ(ui.DebugScreen->object().activeSelf(), GetParam().active);
    EXPECT_EQ(ui.DebugScreen->Root->children().size(), GetParam().buttons);
}

// An odd number of calls leaves the screen open, an even number closed. With three levels in the
// list, the third call must still find 3 buttons and not 6.
INSTANTIATE_TEST_SUITE_P(Cases, ShowDebug,
                         ::testing::Values(DebugCase{0, false, 0}, DebugCase{1, true, 3},
                                           DebugCase{2, false, 3},  // twice: as it was
                                           DebugCase{3, true, 3}));

// Follows the order of the children, which the tests take to be the order of the level list. A
// child without a LevelButton gives a null entry instead of being skipped, so the positions still
// match.
std::vector<LevelButton*> levelButtons(UI& ui) {
    std::vector<LevelButton*> out;
    for (engine::Transform* t : ui.DebugScreen->Root->children()) out.push_back(t->object().getComponent<LevelButton>());
    return out;
}

TEST(DebugScreen, AnEmptyLevelListGivesNoButtons) {
    GameFixture fixture;
    fixture.write("data/Levels.json", R"({"Scenes": []})");
    UI& ui = uitest::cloneUi(fixture);
    ui.ShowDebug();
    // The screen must open even with nothing to list, and activeInHierarchy also requires its
    // parents to be active.
    EXPECT_TRUE(ui.DebugScreen->object().activeInHierarchy());
    EXPECT_TRUE(levelButtons(ui).empty());
}

TEST(DebugScreen, OneButtonPerEntryNumberedAsThePlayerCountsThem) {
    GameFixture fixture;
    fixture.write("data/Levels.json", R"({"Scenes": ["Alpha", "Twin", "Twin"]})");
    // With 5 wins and three entries no label reads "locked", which leaves the stars visible on
    // each button.
    Progress::Wins(5);  // every level reached
    Progress::CurrentLevel(1);
    Progress::RecordStars(0, 2);  // the best won on the first level
    UI& ui = uitest::cloneUi(fixture);
    ui.ShowDebug();
    std::vector<std::string> names, labels;
    for (LevelButton* b : levelButtons(ui)) {
        ASSERT_NE(b, nullptr);
        names.push_back(b->SceneName());
        labels.push_back(b->Name->text());
    }
    // The scene listed twice keeps two buttons, and the mark of the current level is on the second
    // entry only, so it goes by the index and not by the scene's name. Level 1 shows two filled
    // stars out of three, and levels without a record show three empty ones.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Twin", "Twin"}));
    // The number, and under it the best stars won there.
    EXPECT_EQ(labels, (std::vector<std::string>{"1\n\u2605 \u2605 \u2606", "\u25B6 2\n\u2606 \u2606 \u2606",
                                                "3\n\u2606 \u2606 \u2606"}));
}

// Levels beyond the saved one and the number of wins are shown locked and cannot be chosen; the marks
// follow the progress each time the list is shown.
TEST(DebugScreen, MarksTheCurrentLevelAndLocksTheOnesNotReached) {
    GameFixture fixture;
    fixture.write("data/Levels.json", R"({"Scenes": ["Alpha", "Beta", "Gamma", "Delta"]})");
    // Each name gets a real scene file, so a locked level is held back by its lock and not by a
    // scene that cannot be found.
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) fixture.write(std::string("scenes/") + name + ".json", uitest::kEmptyScene);
    Progress::CurrentLevel(1);
    Progress::Wins(1);
    UI& ui = uitest::cloneUi(fixture);
    ui.ShowDebug();
    // One letter for each button, with Current tested before Locked. For a saved level of 1 and
    // one win, indices 0 and 1 are open and 2 and 3 are locked, which reads "oCLL".
    auto looks = [&] {
        std::string out;
        for (LevelButton* b : levelButtons(ui)) out += b->Look().Current ? 'C' : b->Look().Locked ? 'L' : 'o';
        return out;
    };
    EXPECT_EQ(looks(), "oCLL");
    const auto buttons = levelButtons(ui);
    EXPECT_EQ(buttons[2]->Name->text(), "3\nlocked");
    buttons[3]->Button->onClick.invoke();  // a locked level is not loaded, and the saved level stays
    EXPECT_EQ(Progress::CurrentLevel(), 1);
    ASSERT_NE(ui.DebugScreen->Notice.get(), nullptr);
    EXPECT_EQ(ui.DebugScreen->Notice->text(), "Win level 3 to unlock level 4") << "the click says how to unlock it";

    // A win moved the progress on: shown again, the list follows.
    ui.ShowDebug();
    Progress::CurrentLevel(2);
    Progress::Wins(2);
    // The call before the progress changed closed the list, and this one opens it again. The
    // buttons are not rebuilt, so their marks have to be refreshed on showing: index 2 is now
    // current and only index 3 is locked.
    ui.ShowDebug();
    EXPECT_EQ(looks(), "ooCL");
}

struct LockCase {
    int index, current, wins;
    bool locked;
};

std::ostream& operator<<(std::ostream& out, const LockCase& c) {
    return out << "level " << c.index << " with current " << c.current << " and " << c.wins << " wins";
}

class LevelLock : public ::testing::TestWithParam<LockCase> {};

// Tests the rule as a plain function of three numbers, without any UI or stored progress.
TEST_P(LevelLock, FollowsTheFurthestOfTheSavedLevelAndTheWins) {
    EXPECT_EQ(LevelLocked(GetParam().index, GetParam().current, GetParam().wins), GetParam().locked);
}

// A level is locked when its index is greater than both the saved level and the wins. Index 3 with
// saved level 3 is open and index 4 is locked. With saved level 1 and 7 wins the larger number
// decides, so index 5 is open and index 8 is locked.
INSTANTIATE_TEST_SUITE_P(Cases, LevelLock,
                         ::testing::Values(LockCase{0, 0, 0, false}, LockCase{1, 0, 0, true}, LockCase{3, 3, 0, false},
                                           LockCase{4, 3, 0, true},
                                           LockCase{5, 1, 7, false},  // replaying an early level locks nothing again
                                           LockCase{8, 1, 7, true}));

// A click stores the first index in the list that has the button's scene name, so the buttons at 2
// and 1 both give 1. The lock plays no part, since three wins open all three entries.
TEST(DebugScreen, ButtonsOfTheSameSceneBothSelectTheFirstEntry) {
    GameFixture fixture;
    fixture.write("data/Levels.json", R"({"Scenes": ["Alpha", "Twin", "Twin"]})");
    for (const char* name : {"Alpha", "Twin"}) fixture.write(std::string("scenes/") + name + ".json", uitest::kEmptyScene);
    Progress::Wins(3);  // every level reached
    UI& ui = uitest::cloneUi(fixture);
    ui.ShowDebug();
    const auto buttons = levelButtons(ui);
    ASSERT_EQ(buttons.size(), 3u);
    std::vector<int> selected;
    for (size_t i : {2u, 1u, 0u}) {
        // 9 lies outside the list of three, so each click has to store a value of its own. Without
        // it, the 1 left by the first button would pass for the second button's result.
        Progress::CurrentLevel(9);
        buttons[i]->Button->onClick.invoke();
        selected.push_back(Progress::CurrentLevel());
    }
    EXPECT_EQ(selected, (std::vector<int>{1, 1, 0}));
    // The last press asked for its scene.
    fixture.frames(1);
    // The scene changes during the frame, not inside the click, and of the three loads asked for,
    // the last one is what remains.
    EXPECT_EQ(fixture.scene().name(), "Alpha");
}

// --- one dispatcher at a time --------------------------------------------------------------------------

struct DispatcherCase {
    bool sceneHasDispatcher;
    bool templateDispatcherEnabled;
};

std::ostream& operator<<(std::ostream& out, const DispatcherCase& c) {
    return out << (c.sceneHasDispatcher ? "the scene has a dispatcher" : "the template's is the only one");
}

class UIDispatcher : public ::testing::TestWithParam<DispatcherCase> {};

// The order matters: the scene's dispatcher is already running when the UI is cloned, and the
// template's then disables itself. With an empty scene the template's own, which sits on the UI's
// root object, stays enabled and becomes the current one.
TEST_P(UIDispatcher, TheTemplatesOwnGivesWayToOneAlreadyRunning) {
    GameFixture fixture;
    fixture.write("scenes/WithDispatcher.json",
                  R"({"objects": [{"name": "SceneEvents", "components": [{"type": "EventSystem"}]}]})");
    fixture.write("scenes/Empty.json", uitest::kEmptyScene);
    fixture.load(GetParam().sceneHasDispatcher ? "WithDispatcher" : "Empty");
    UI& ui = uitest::cloneUi(fixture);
    ASSERT_TRUE(ui.EventSystem);
    EXPECT_EQ(ui.EventSystem->enabled(), GetParam().templateDispatcherEnabled);
    ASSERT_NE(engine::EventSystem::current(), nullptr);
    EXPECT_EQ(engine::EventSystem::current()->object().name, GetParam().sceneHasDispatcher ? "SceneEvents" : "UI");
}

INSTANTIATE_TEST_SUITE_P(Cases, UIDispatcher, ::testing::Values(DispatcherCase{true, false}, DispatcherCase{false, true}));

}  // namespace
