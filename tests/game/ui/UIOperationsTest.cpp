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
    fixture.frames(1);
    EXPECT_TRUE(uitest::entitiesWith<ChangeSkinEvent>(world).empty());
}

// --- the template's controls, pressed as the player would ------------------------------------------------

struct ControlCase {
    const char* name;
    const char* path;  // under the UI's root
    // What the press must have done.
    void (*check)(Level& level);
};

std::ostream& operator<<(std::ostream& out, const ControlCase& c) { return out << c.name; }

std::vector<int> skinValues() {
    std::vector<int> out;
    for (engine::ecs::Entity e : uitest::entitiesWith<ChangeSkinEvent>(uitest::gameWorld())) out.push_back(e.get<ChangeSkinEvent>().Value);
    return out;
}

class TemplateControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(TemplateControl, CallsItsOperation) {
    GameFixture fixture;
    Level level = uitest::startLevel(fixture);
    uitest::tap(child(level.ui().object(), GetParam().path));
    GetParam().check(level);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, TemplateControl,
    ::testing::Values(
        ControlCase{"StartButton", "MenuScreen/StartButton",
                    [](Level&) { EXPECT_EQ(uitest::entitiesWith<StartGameEvent>(uitest::gameWorld()).size(), 1u); }},
        ControlCase{"PreviousSkin", "MenuScreen/SkinPicker/Previous", [](Level&) { EXPECT_EQ(skinValues(), std::vector<int>{-1}); }},
        ControlCase{"NextSkin", "MenuScreen/SkinPicker/Next", [](Level&) { EXPECT_EQ(skinValues(), std::vector<int>{1}); }},
        ControlCase{"SoundToggle", "MenuScreen/Settings/Sound",
                    [](Level&) { EXPECT_EQ(engine::settings().getInt("SoundOn", -1), 0); }},
        ControlCase{"VibroToggle", "MenuScreen/Settings/Vibro",
                    [](Level&) { EXPECT_EQ(engine::settings().getInt("VibroOn", -1), 0); }},
        ControlCase{"DebugCorner", "DebugButton",
                    [](Level& level) { EXPECT_TRUE(level.ui().DebugScreen->object().activeSelf()); }}),
    [](const ::testing::TestParamInfo<ControlCase>& param) { return std::string(param.param.name); });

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

TEST_P(ShowDebug, TogglesTheDebugScreen) {
    GameFixture fixture;
    fixture.write("data/Levels.json", R"({"Scenes": ["Alpha", "Beta", "Gamma"]})");
    UI& ui = uitest::cloneUi(fixture);
    for (int i = 0; i < GetParam().showDebugCalls; ++i) ui.ShowDebug();
    EXPECT_EQ(ui.DebugScreen->object().activeSelf(), GetParam().active);
    EXPECT_EQ(ui.DebugScreen->Root->children().size(), GetParam().buttons);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowDebug,
                         ::testing::Values(DebugCase{0, false, 0}, DebugCase{1, true, 3},
                                           DebugCase{2, false, 3},  // twice: as it was
                                           DebugCase{3, true, 3}));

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
    EXPECT_TRUE(ui.DebugScreen->object().activeInHierarchy());
    EXPECT_TRUE(levelButtons(ui).empty());
}

TEST(DebugScreen, OneButtonPerEntryNamedAfterItsScene) {
    GameFixture fixture;
    fixture.write("data/Levels.json", R"({"Scenes": ["Alpha", "Twin", "Twin"]})");
    UI& ui = uitest::cloneUi(fixture);
    ui.ShowDebug();
    std::vector<std::string> names, labels;
    for (LevelButton* b : levelButtons(ui)) {
        ASSERT_NE(b, nullptr);
        names.push_back(b->SceneName());
        labels.push_back(b->Name->text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Twin", "Twin"}));
    EXPECT_EQ(labels, names);
}

TEST(DebugScreen, ButtonsOfTheSameSceneBothSelectTheFirstEntry) {
    GameFixture fixture;
    fixture.write("data/Levels.json", R"({"Scenes": ["Alpha", "Twin", "Twin"]})");
    for (const char* name : {"Alpha", "Twin"}) fixture.write(std::string("scenes/") + name + ".json", uitest::kEmptyScene);
    UI& ui = uitest::cloneUi(fixture);
    ui.ShowDebug();
    const auto buttons = levelButtons(ui);
    ASSERT_EQ(buttons.size(), 3u);
    std::vector<int> selected;
    for (size_t i : {2u, 1u, 0u}) {
        Progress::CurrentLevel(9);
        buttons[i]->Button->onClick.invoke();
        selected.push_back(Progress::CurrentLevel());
    }
    EXPECT_EQ(selected, (std::vector<int>{1, 1, 0}));
    // The last press asked for its scene.
    fixture.frames(1);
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
