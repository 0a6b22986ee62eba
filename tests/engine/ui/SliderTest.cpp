// The slider: dragging, code setting its range and value, notifications only on change.
#include "UiFixture.hpp"

namespace uitest {
namespace {

class SliderTest : public UiFixture {
protected:
    // A 1000-pixel-wide slider from x = 40 to 1040 at y = 900..1000, with a fill and a handle.
    void SetUp() override {
        UiFixture::SetUp();
        makeEventSystem();
        SceneObject& canvas = makeCanvas();
        SceneObject& o = box("PowerSlider", canvas, {540.f, 950.f}, {1000.f, 100.f});
        o.addComponent<Image>();
        SceneObject& fill = element("Fill", o, {0.f, 0.f}, {0.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
        fill.addComponent<Image>();
        SceneObject& handle = element("Handle", o, {0.f, 0.f}, {0.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {60.f, 0.f});
        handle.addComponent<Image>();
        slider = &o.addComponent<Slider>();
        slider->setFillRect(fill.getComponent<UiRect>());
        slider->setHandleRect(handle.getComponent<UiRect>());
        slider->onValueChanged.addListener([this](float v) { changes.push_back(v); });
        fillObject = &fill;
        handleObject = &handle;
    }

    Slider* slider = nullptr;
    SceneObject* fillObject = nullptr;
    SceneObject* handleObject = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, DraggingSetsTheValueFromThePointersX) {
    slider->setMaxValue(100.f);
    changes.clear();
    frame({down(290.f, 950.f)});  // a quarter across: the value jumps on the press
    EXPECT_FLOAT_EQ(slider->value(), 25.f);
    frame({move(295.f, 950.f)});  // under the drag threshold: no drag yet
    EXPECT_FLOAT_EQ(slider->value(), 25.f);
    frame({move(790.f, 990.f)});
    EXPECT_FLOAT_EQ(slider->value(), 75.f);
    frame({move(2000.f, 990.f), up(2000.f, 990.f)});  // past the end: clamped
    EXPECT_FLOAT_EQ(slider->value(), 100.f);
    EXPECT_EQ(changes, (std::vector<float>{25.f, 75.f, 100.f}));

    // The fill spans to the value and the handle sits on it.
    expectRect(rectOf(*fillObject), {40.f, 900.f, 1000.f, 100.f});
    slider->setValue(50.f);
    expectRect(rectOf(*fillObject), {40.f, 900.f, 500.f, 100.f});
    expectRect(rectOf(*handleObject), {510.f, 900.f, 60.f, 100.f});
}

TEST_F(SliderTest, WholeNumbersRoundWhatTheDragGives) {
    slider->setMaxValue(10.f);
    slider->setWholeNumbers(true);
    changes.clear();
    frame({down(40.f + 1000.f * 0.33f, 950.f), up(40.f + 1000.f * 0.33f, 950.f)});
    EXPECT_FLOAT_EQ(slider->value(), 3.f);
    EXPECT_EQ(changes, (std::vector<float>{3.f}));
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
    slider->setInteractable(false);
    frame({down(540.f, 950.f), move(900.f, 950.f), up(900.f, 950.f)});
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    EXPECT_TRUE(changes.empty());
}

// Code setting the range and the value: the value is clamped and notified only when it changes.
struct SetCase {
    const char* name;
    float min, max, value;  // the starting state, set without notifications
    char what;              // 'n' min, 'x' max, 'v' value, 'q' value without notifying
    float argument;
    float expectedValue;
    std::vector<float> expectedNotifications;
};

std::ostream& operator<<(std::ostream& os, const SetCase& c) { return os << c.name; }

class SliderSet : public SliderTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SliderSet, ClampsAndNotifiesOnlyOnChange) {
    const SetCase& c = GetParam();
    slider->setMinValue(c.min);
    slider->setMaxValue(c.max);
    slider->setValueWithoutNotify(c.value);
    changes.clear();
    switch (c.what) {
    case 'n': slider->setMinValue(c.argument); break;
    case 'x': slider->setMaxValue(c.argument); break;
    case 'v': slider->setValue(c.argument); break;
    case 'q': slider->setValueWithoutNotify(c.argument); break;
    }
    EXPECT_FLOAT_EQ(slider->value(), c.expectedValue);
    EXPECT_EQ(changes, c.expectedNotifications);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SliderSet,
    ::testing::Values(SetCase{"MaxBelowTheValue", 0.f, 100.f, 80.f, 'x', 60.f, 60.f, {60.f}},
                      SetCase{"MinAboveTheValue", 0.f, 160.f, 80.f, 'n', 100.f, 100.f, {100.f}},
                      SetCase{"MinBelowTheValue", 0.f, 160.f, 80.f, 'n', 20.f, 80.f, {}},
                      SetCase{"SameValue", 20.f, 160.f, 80.f, 'v', 80.f, 80.f, {}},
                      SetCase{"NewValue", 20.f, 160.f, 80.f, 'v', 120.f, 120.f, {120.f}},
                      SetCase{"ValueAboveTheMax", 20.f, 160.f, 80.f, 'v', 200.f, 160.f, {160.f}},
                      SetCase{"ValueBelowTheMin", 20.f, 160.f, 80.f, 'v', 5.f, 20.f, {20.f}},
                      SetCase{"ClampedToTheSameValue", 20.f, 160.f, 160.f, 'v', 500.f, 160.f, {}},
                      SetCase{"WithoutNotifying", 20.f, 160.f, 80.f, 'q', 120.f, 120.f, {}}),
    CaseName{});

// The power slider at the start of play: range 20..160 then the stored power, from a fresh 0..1 slider.
TEST_F(SliderTest, SettingUpTheRangeThenTheValueReportsEachChange) {
    slider->setMinValue(20.f);
    slider->setMaxValue(160.f);
    slider->setValue(80.f);
    EXPECT_EQ(changes, (std::vector<float>{20.f, 80.f}));
}

TEST_F(SliderTest, AListenerAddedDuringANotificationWaitsForTheNext) {
    int late = 0;
    slider->onValueChanged.addListener([&](float) {
        if (late == 0) slider->onValueChanged.addListener([&](float) { ++late; });
        late = std::max(late, 1);
    });
    slider->setValue(0.5f);
    EXPECT_EQ(late, 1);
    slider->setValue(0.7f);
    EXPECT_EQ(late, 2);
}

}  // namespace
}  // namespace uitest
