// UI trees read from scene files and prefabs: field names, references, clamping on load, clones.
#include "UiFixture.hpp"

#include "engine/platform/Assets.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace uitest {
namespace {

namespace fs = std::filesystem;

// Writes scene and prefab JSON into a temporary asset root, loads it and checks the resulting
// components, references, rectangles, drawing and input. The fixture points the asset root at that
// folder before a test loads anything and puts the old one back afterwards. This scene is the
// shared input: its slider value of 200 lies outside the slider's range and its knob is inactive,
// and tests rely on both. The error tests patch one piece of this text and expect the load to
// fail, so its wording and spacing must match their table.
const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem", "dragThreshold": 10}]},
  {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0, "sortOrder": 1}],
   "children": [
    {"name": "GameScreen",
     "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "CanvasGroup", "alpha": 0.5}],
     "children": [
      {"name": "TextBalls",
       "components": [{"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                       "anchoredPosition": [0, -40], "sizeDelta": [800, 120]},
                      {"type": "Text", "text": "Loop: 0/3", "fontSize": 64, "color": "#ffffff",
                       "align": "Centre", "verticalAlign": "Middle", "bold": true}]},
      {"name": "PowerSlider",
       "components": [{"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 200],
                       "sizeDelta": [800, 80]},
                      {"type": "Image", "color": [0.1, 0.1, 0.1, 0.8], "cornerRadius": 40},
                      {"type": "Slider", "minValue": 20, "maxValue": 160, "value": 200,
                       "fillRect": "Fill", "handleRect": "Handle"}],
       "children": [
        {"name": "Fill", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]},
                                        {"type": "Image", "color": "#ffcc00"}]},
        {"name": "Handle", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [80, 0]},
                                          {"type": "Image", "sprite": "knob"}]}]},
      {"name": "Knob", "active": false,
       "components": [{"type": "UiRect", "sizeDelta": [160, 160]}, {"type": "Image", "sprite": "knob", "raycastTarget": false}]}]},
    {"name": "DebugScreen", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
     "children": [
      {"name": "Root", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                      {"type": "GridLayout", "cellSize": [300, 160], "spacing": [20, 20],
                                       "padding": [40, 40], "columns": 3}]}]}]}]})";

// The button names its own root object as target graphic, so a clone has to end up with its own
// image as the target, not the prefab's.
const char* kLevelButton = R"({"object": {
  "name": "LevelButton",
  "components": [{"type": "UiRect", "sizeDelta": [300, 160]}, {"type": "Image", "color": "#3366ff", "cornerRadius": 24},
                 {"type": "Button", "targetGraphic": "LevelButton"}],
  "children": [{"name": "Name", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Text", "text": "Level", "fontSize": 48, "align": "Centre", "verticalAlign": "Middle"}]}]}})";

class SceneFileTest : public UiFixture {
protected:
    // The asset root is changed after the files are written, and the assets are then cleared so
    // that nothing loaded under the old root is served. Emptying the folder first removes what an
    // interrupted run may have left.
    void SetUp() override {
        UiFixture::SetUp();
        previousRoot_ = assetRoot();
        // The test's name keeps the folders of different tests apart. A parameterised name
        // contains a slash, which makes a nested folder; create_directories makes its parent as
        // well.
        dir_ = fs::temp_directory_path() /
               ("quorvik_ui_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "prefabs");
        write("scenes/UiTest.json", kScene);
        write("prefabs/LevelButton.json", kLevelButton);
        setAssetRoot(dir_);
        assets().clear();
    }
    // The base fixture is torn down while the asset root is still in place, and the folder is
    // deleted last, once the root no longer points to it.
    void TearDown() override {
        UiFixture::TearDown();
        assets().clear();
        setAssetRoot(previousRoot_);
        fs::remove_all(dir_);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be loaded straight away. The folder must exist, as a stream does not create one.
    void write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
    // Throws instead of returning null, so a wrong path fails the test with that path in the
    // message. Inactive objects have to be found too, such as Knob.
    static SceneObject& find(const std::string& path) {
        SceneObject* o = scenes().activeScene()->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }

    fs::path dir_;
    fs::path previousRoot_;
};

TEST_F(SceneFileTest, LoadsFieldsReferencesAndLayout) {
    scenes().loadNow("UiTest");
    Text& text = *find("UI/GameScreen/TextBalls").getComponent<Text>();
    EXPECT_EQ(text.text(), "Loop: 0/3");
    EXPECT_FLOAT_EQ(text.fontSize(), 64.f);
    EXPECT_EQ(text.color(), Color::white());
    EXPECT_EQ(text.align(), TextAlign::Centre);
    EXPECT_EQ(text.verticalAlign(), TextVerticalAlign::Middle);
    EXPECT_TRUE(text.bold());
    // Anchor and pivot are both at the top centre: x = 540 - 400 = 140 and y = 1920 - 40 - 120 =
    // 1760.
    expectRect(rectOf(find("UI/GameScreen/TextBalls")), {140.f, 1760.f, 800.f, 120.f});

    SceneObject& sliderObject = find("UI/GameScreen/PowerSlider");
    Slider& slider = *sliderObject.getComponent<Slider>();
    EXPECT_EQ(slider.fillRect(), find("Fill").getComponent<UiRect>());
    EXPECT_EQ(slider.handleRect(), find("Handle").getComponent<UiRect>());
    EXPECT_FLOAT_EQ(slider.value(), 160.f);  // clamped into the range on load, without a notification
    expectRect(rectOf(sliderObject), {140.f, 160.f, 800.f, 80.f});
    // The value sits at the maximum, so the fill covers the whole slider despite its zero size in
    // the file.
    expectRect(rectOf(find("Fill")), {140.f, 160.f, 800.f, 80.f});
    EXPECT_FLOAT_EQ(sliderObject.getComponent<Image>()->cornerRadius(), 40.f);
    EXPECT_EQ(find("Handle").getComponent<Image>()->sprite(), "knob");
    EXPECT_FALSE(find("Knob").getComponent<Image>()->raycastTarget());
    EXPECT_FLOAT_EQ(find("UI/GameScreen").getComponent<CanvasGroup>()->alpha(), 0.5f);
    EXPECT_EQ(find("UI").getComponent<Canvas>()->sortOrder(), 1);
    EXPECT_EQ(EventSystem::current(), find("EventSystem").getComponent<EventSystem>());

    // The loaded tree draws with its group's alpha, and takes the player's drag.
    UiDrawList list;
    collectUiDraws(list);
    ASSERT_EQ(list.size(), 4u);  // text, slider background, fill, handle; the knob is inactive
    EXPECT_FLOAT_EQ(std::get<UiTextDraw>(list.items[0]).alpha, 0.5f);
    std::vector<float> changes;
    slider.onValueChanged.addListener([&](float v) { changes.push_back(v); });
    // Pixel 340 is a quarter along the slider, which gives 20 + 0.25 * 140 = 55; the release at
    // the same spot must add no second notification.
    frame({down(140.f + 800.f * 0.25f, 200.f), up(140.f + 800.f * 0.25f, 200.f)});
    EXPECT_EQ(changes, (std::vector<float>{55.f}));
}

TEST_F(SceneFileTest, TheKnobGoesWhereCodePutsIt) {
    scenes().loadNow("UiTest");
    input().setScreenSize(720, 1280);
    frame({});  // the input step lays the canvases out for the new screen before game code runs
    SceneObject& knob = find("UI/GameScreen/Knob");
    knob.setActive(true);
    knob.transform().setPosition({321.f, 654.f, 0.f});
    const ScreenRect r = rectOf(knob);
    EXPECT_NEAR(r.center().x, 321.f, 1e-3f);
    EXPECT_NEAR(r.center().y, 654.f, 1e-3f);
    EXPECT_NEAR(r.width, 160.f * 720.f / 1080.f, 1e-3f);
}

TEST_F(SceneFileTest, PrefabClonesKeepTheirLayoutAndAGridPlacesThem) {
    scenes().loadNow("UiTest");
    SceneObject& prefab = assets().prefab("prefabs/LevelButton");
    SceneObject& root = find("UI/DebugScreen/Root");
    std::vector<SceneObject*> buttons;
    for (int i = 0; i < 4; ++i) buttons.push_back(&scenes().instantiate(prefab, &root.transform()));
    layoutUi();
    // Columns start at 40, 360 and 680, a cell of 300 plus 20 spacing apart. The first row is at
    // 1920 - 40 - 160 = 1720, and the fourth button wraps to the next row, 180 lower.
    expectRect(rectOf(*buttons[0]), {40.f, 1720.f, 300.f, 160.f});
    expectRect(rectOf(*buttons[2]), {680.f, 1720.f, 300.f, 160.f});
    expectRect(rectOf(*buttons[3]), {40.f, 1540.f, 300.f, 160.f});
    // The clone's label stretches over the clone, and its button targets the clone's own image.
    expectRect(rectOf(*buttons[3]->find("Name")), {40.f, 1540.f, 300.f, 160.f});
    Button& button = *buttons[3]->getComponent<Button>();
    EXPECT_EQ(button.targetGraphic(), buttons[3]->getComponent<Image>());
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    // This is the centre of the fourth clone: 40 + 150 and 1540 + 80. The label lies over it, but
    // text does not catch the pointer by default.
    frame({down(190.f, 1620.f), up(190.f, 1620.f)});
    EXPECT_EQ(clicks, 1);
}

TEST_F(SceneFileTest, AnInstanceGivenAPositionPutsItsPivotThere) {
    scenes().loadNow("UiTest");
    SceneObject& screen = find("UI/GameScreen");
    SceneObject& clone =
        scenes().instantiate(assets().prefab("prefabs/LevelButton"), {200.f, 300.f, 0.f}, identityRotation(), &screen.transform());
    // The given position is the pivot in world pixels, not an anchored offset: 200 - 150 = 50 and
    // 300 - 80 = 220.
    expectRect(rectOf(clone), {50.f, 220.f, 300.f, 160.f});
}

// One way to break the scene: the first occurrence of from in kScene becomes to, and message is a
// part of the expected error text.
struct BadField {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadField& c) { return os << c.name; }

class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(SceneFileErrors, SayWhereAndWhat) {
    const BadField& c = GetParam();
    std::string text = kScene;
    const size_t at = text.find(c.from);
    // Stops the case if the scene text does not hold the piece to patch; replace would otherwise
    // throw for the bad position.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    write("scenes/Bad.json", text);
    try {
        scenes().loadNow("Bad");
        // Reached when the broken scene loads without an error. An exception of another type is
        // not caught here, and GoogleTest reports it as a failure by default.
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("scenes/Bad.json"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
    }
}

// Middle is valid for verticalAlign but not for align, and a field name the component does not
// know must be an error, not silently ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    ::testing::Values(BadField{"ShortVector", R"("sizeDelta": [800, 120])", R"("sizeDelta": [800])", "sizeDelta: expected [x, y]"},
                      BadField{"UnknownAlignment", R"("align": "Centre")", R"("align": "Middle")", "expected one of Left, Centre"},
                      BadField{"MissingReference", R"("fillRect": "Fill")", R"("fillRect": "Filler")", "no object named \"Filler\""},
                      BadField{"WrongFieldName", R"("fontSize": 64)", R"("size": 64)", "Text has no field \"size\""}),
    CaseName{});

}  // namespace
}  // namespace uitest
