// The throw power: the slider's range and value when play starts, every change applied and stored for
// the current level, and the next drag movement using it.
#include "ThrowKit.hpp"

#include "engine/platform/Settings.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/Components.hpp"
#include "game/core/Progress.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/ui/UI.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace Quorvik;
using engine::Vector3;

namespace {

// GoogleTest builds a new fixture object for every test, so the GameFixture base starts afresh
// too. The helpers hand *this to the throwkit functions as that fixture.
class ThrowPower : public ::testing::Test, public test::GameFixture {
protected:
    void play() { throwkit::playThrowLevel(*this); }
    // Asks the fixture at each call and keeps no reference, since a test may load the level again
    // in between.
    RuntimeData& runtime() const { return test::runtimeOf(*this); }
    engine::Slider& slider() const { return *test::uiOf(*this).GameScreen->PowerSlider; }
    // Looks for the key and not the value, so a first start that plays at 80 can be told from one
    // that stored 80.
    static bool stored() { return engine::settings().hasKey(Progress::GiveUpPowerKey()); }
    // A drag from (540, 1200) down by a tenth of the screen, with its release.
    void throwOnce() {
        // 1200 - 1008 = 192 pixels, a tenth of a screen 1920 high. The release comes at the last
        // movement's point, so it adds no distance to the drag.
        throwkit::beginDragAt(*this, {540, 1200});
        throwkit::moveTo(*this, {540, 1008});
        throwkit::release(*this, {540, 1008});
    }
};

TEST_F(ThrowPower, AFirstStartWithNothingStoredPlaysAt80OnASliderFrom20To160) {
    play();
    EXPECT_EQ(runtime().Power, 80.f);
    EXPECT_EQ(slider().minValue(), 20.f);
    EXPECT_EQ(slider().maxValue(), 160.f);
    EXPECT_EQ(slider().value(), 80.f);
    // The template's slider already showed 80, so setting it changed nothing and nothing was stored.
    EXPECT_FALSE(stored());
}

TEST_F(ThrowPower, MovingTheSliderScalesTheNextMovementAndIsRememberedForTheLevel) {
    play();
    throwkit::beginDragAt(*this, {540, 1200});
    throwkit::moveTo(*this, {540, 1008});
    const Vector3 at80 = runtime().DirectionMultiply;

    slider().setValue(120.f);  // as the player's drag of the handle reports it
    frames(1);
    EXPECT_EQ(runtime().Power, 120.f);
    EXPECT_EQ(Progress::GiveUpPower(), 120.f);
    EXPECT_EQ(runtime().DirectionMultiply, at80) << "the aim changes only at the next movement";

    // The pointer already rests at 1008, so it goes one pixel off and back. The last movement then
    // ends exactly where at80 was taken and only the power differs: 120 / 80 = 1.5.
    throwkit::moveTo(*this, {540, 1009});
    throwkit::moveTo(*this, {540, 1008});
    EXPECT_TRUE(throwkit::near(runtime().DirectionMultiply, at80 * 1.5f, 1e-4f));

    // Loads the file that play() wrote under its default name "Throw". Play is not started again:
    // the stored power must be in place after the first frame.
    load("Throw");
    frames(1);
    EXPECT_EQ(test::runtimeOf(*this).Power, 120.f) << "the level starts with it next time";
}

TEST_F(ThrowPower, EachLevelKeepsItsOwnPower) {
    play();
    slider().setValue(150.f);
    frames(1);
    // Set before the load, so that the same scene starts as another level. The 150 was stored
    // while level 0 was current and must come back with it.
    Progress::CurrentLevel(1);
    load("Throw");
    frames(1);
    EXPECT_EQ(test::runtimeOf(*this).Power, 80.f) << "nothing stored for level 1";
    Progress::CurrentLevel(0);
    load("Throw");
    frames(1);
    EXPECT_EQ(test::runtimeOf(*this).Power, 150.f);
}

TEST_F(ThrowPower, AStoredPowerOutsideTheRangeIsClampedByTheSliderAndStoredClamped) {
    // Stored before play(), so the start itself reads 500 and hands it to the slider.
    Progress::GiveUpPower(500.f);
    play();
    EXPECT_EQ(slider().value(), 160.f);
    EXPECT_EQ(runtime().Power, 160.f) << "the clamped value came back in the start's own run (the slider's "
                                         "report reaches UI.ChangePower only if its wiring exists while the game "
                                         "screen is still hidden)";
    EXPECT_EQ(Progress::GiveUpPower(), 160.f);
}

// A power passed to ChangePower and the power expected after the next frame. The NaN case expects
// 80, the power that play began with.
struct AskedPower {
    float asked;
    float power;
};
// ThrowPower already brings in testing::Test, so WithParamInterface is added for GetParam alone;
// TestWithParam would bring in a second Test base.
class PowerFromAnySource : public ThrowPower, public ::testing::WithParamInterface<AskedPower> {};

TEST_P(PowerFromAnySource, IsHeldToTheSlidersRangeAndAThrowStaysWithinIt) {
    play();
    test::uiOf(*this).ChangePower(GetParam().asked);  // as a script's call reaches it
    frames(1);
    EXPECT_EQ(runtime().Power, GetParam().power);
    EXPECT_EQ(Progress::GiveUpPower(), GetParam().power);
    throwkit::beginDragAt(*this, {540, 1200});
    throwkit::moveTo(*this, {540, 1008});
    // The bound is 160 * 0.2 = 32. It is looser than the launch rule used further down, which for
    // this drag at 160 gives 8 up and 16 forward, a length of about 17.9. A NaN length fails as
    // well, because comparing it is false.
    EXPECT_LE(glm::length(runtime().DirectionMultiply), 160.f * 0.2f) << "a tenth of the screen at most power";
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerFromAnySource,
                         ::testing::Values(AskedPower{1e38f, 160.f}, AskedPower{-1e38f, 20.f},
                                           AskedPower{std::numeric_limits<float>::infinity(), 160.f},
                                           AskedPower{std::numeric_limits<float>::quiet_NaN(), 80.f},
                                           AskedPower{100.f, 100.f}));

TEST_F(ThrowPower, TheLastChangeOfARunDecides) {
    play();
    // No frame runs between the calls. The last value, 90, is neither the largest nor the
    // smallest, so keeping the maximum, the minimum or the first value would fail.
    for (float value : {30.f, 140.f, 90.f}) test::uiOf(*this).ChangePower(value);
    frames(1);
    EXPECT_EQ(runtime().Power, 90.f);
    EXPECT_EQ(Progress::GiveUpPower(), 90.f);
}

TEST_F(ThrowPower, AThrowUsesThePowerOfTheLastMovement) {
    play();
    throwOnce();
    frames(10);
    slider().setValue(40.f);
    frames(1);
    // Created after the first throw, so the single launch expected below is the second one, made
    // at power 40.
    test::TraceLog trace;
    throwOnce();
    frames(10);
    const auto launches = trace.ofType("launch");
    ASSERT_EQ(launches.size(), 1u);
    // A tenth of the screen down at power 40: (0, 40 * 0.1 * 0.5, 40 * 0.1).
    EXPECT_NEAR(launches[0]["velocity"][1].get<float>(), 2.f, 1e-4f);
    EXPECT_NEAR(launches[0]["velocity"][2].get<float>(), 4.f, 1e-4f);
}

}  // namespace
