// Int parameters: set and read back whole, tested by "equals", "notEqual", "greater" and "less"
// conditions; a controller that gives an int a fraction, or tests a float for equality, says where.
#include "AnimatorFixture.hpp"

using namespace engine;

namespace animtest {
namespace {

// Idle's three tests never overlap: Pick is 2, above 5, or below 0. The default of 1 meets none of
// them, so a new animator rests in Idle. Two goes back as soon as Pick is no longer 2, while Big
// and Negative have no transition out.
const char* kPicker = R"({
  "parameters": [{"name": "Pick", "type": "int", "default": 1}, {"name": "Blend", "type": "float"}],
  "states": [
    {"name": "Idle", "loop": true,
     "transitions": [
       {"to": "Two", "conditions": [{"parameter": "Pick", "mode": "equals", "threshold": 2}]},
       {"to": "Big", "conditions": [{"parameter": "Pick", "mode": "greater", "threshold": 5}]},
       {"to": "Negative", "conditions": [{"parameter": "Pick", "mode": "less", "threshold": 0}]}]},
    {"name": "Two", "loop": true,
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Pick", "mode": "notEqual", "threshold": 2}]}]},
    {"name": "Big", "loop": true},
    {"name": "Negative", "loop": true}
  ]})";

struct PickCase {
    int value;
    const char* state;
};

class AnimatorIntPick : public AnimatorTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(AnimatorIntPick, ConditionsCompareTheWholeValue) {
    write("animations/Picker.json", kPicker);
    Animator& animator = animate(make("Figure"), "animations/Picker");
    // This frame lets the animator settle in Idle on the default, so the state seen later comes
    // from the new value alone.
    frames(1);
    EXPECT_EQ(animator.getInteger("Pick"), 1) << "the default";
    animator.setInteger("Pick", GetParam().value);
    frames(1);
    EXPECT_EQ(animator.getInteger("Pick"), GetParam().value);
    EXPECT_EQ(animator.currentState(), GetParam().state);
}

// 5 and 0 sit exactly on the "greater" and "less" thresholds and must stay in Idle, which pins
// both modes as strict. 3 lies between the tests and meets none.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorIntPick,
                         ::testing::Values(PickCase{2, "Two"}, PickCase{3, "Idle"}, PickCase{6, "Big"}, PickCase{5, "Idle"},
                                           PickCase{-1, "Negative"}, PickCase{0, "Idle"}));

TEST_F(AnimatorTest, NotEqualLeavesTheStateOnceTheIntChanges) {
    write("animations/Picker.json", kPicker);
    Animator& animator = animate(make("Figure"), "animations/Picker");
    animator.setInteger("Pick", 2);
    frames(1);
    ASSERT_EQ(animator.currentState(), "Two");
    // 4 is not 2, so Two is left, and it is neither above 5 nor below 0, so Idle holds afterwards.
    // A value such as 6 would let Idle move on to Big.
    animator.setInteger("Pick", 4);
    frames(1);
    EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, AnIntIsNotAFloat) {
    write("animations/Picker.json", kPicker);
    Animator& animator = animate(make("Figure"), "animations/Picker");
    // A setter of the wrong type is ignored, not converted. If 2.f were stored as 2, Idle's
    // "equals 2" test would pass and the state would be Two.
    animator.setFloat("Pick", 2.f);
    // The same rule the other way round: Blend has no default in the controller and must still
    // read 0.
    animator.setInteger("Blend", 2);
    frames(1);
    EXPECT_EQ(animator.getInteger("Pick"), 1);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator.getFloat("Blend"), 0.f);
}

struct BadController {
    const char* text;
    const char* message;
};

class AnimatorIntRefused : public AnimatorTest, public ::testing::WithParamInterface<BadController> {};

TEST_P(AnimatorIntRefused, NamesTheField) {
    write("animations/Bad.json", GetParam().text);
    try {
        loadAnimatorController("animations/Bad");
        FAIL() << "the controller was accepted";
    } catch (const LoadError& e) {
        // Only a part of the message is compared, so the text around the named field may change
        // freely.
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// The first two rows put a fraction into an int, 1.5 as a default and 0.5 as a threshold. The
// third has a whole threshold of 1 and is still refused, because "equals" itself is not allowed on
// a float.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorIntRefused,
    ::testing::Values(
        BadController{R"({"parameters": [{"name": "Pick", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})",
                      "parameters[0].default: an int parameter's default is a whole number"},
        BadController{R"({"parameters": [{"name": "Pick", "type": "int"}], "states": [{"name": "A",
            "transitions": [{"to": "A", "conditions": [{"parameter": "Pick", "mode": "equals", "threshold": 0.5}]}]}]})",
                      "conditions[0].threshold: an int condition's threshold is a whole number"},
        BadController{R"({"parameters": [{"name": "Blend", "type": "float"}], "states": [{"name": "A",
            "transitions": [{"to": "A", "conditions": [{"parameter": "Blend", "mode": "equals", "threshold": 1}]}]}]})",
                      "a float condition needs"}));

}  // namespace
}  // namespace animtest
