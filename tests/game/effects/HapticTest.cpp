// The view's own haptic feedback through the Java bridge: the look-ups made once, the constants used,
// a failing bridge, and the switch that keeps it off.
#include "engine/platform/Trace.hpp"
#include "game/effects/Haptic.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace Quorvik;

namespace {

// Records every call; hands out the two constants and the view; fails where told to.
class BridgeDouble : public engine::JavaBridge {
public:
    // Each call is kept as text, name first and then its argument, in the order made, so whole
    // sequences can be compared with kLookUps.
    std::vector<std::string> calls;
    // Compared with the first word of a recorded call; left empty it matches none, and the bridge
    // does not fail.
    std::string failAt;  // the call that throws, e.g. "staticObjectField"
    // The answer of callBooleanMethod; false plays a system that refuses the feedback.
    bool feedback = true;

    bool available() const override { return true; }
    engine::JavaClass openClass(std::string_view name) override {
        record("openClass " + std::string(name));
        // The handle needs some object behind it to count as set. The numbers 1, 2 and 3 in the
        // handles of this class are not read back.
        return makeHandle<engine::JavaClass>(std::make_shared<int>(1));
    }
    int staticIntField(const engine::JavaClass&, std::string_view field) override {
        record("staticIntField " + std::string(field));
        // These are Android's own values for the two constants. Any other name gives -1, which
        // would then show up in the recorded feedback call.
        return field == "VIRTUAL_KEY" ? 1 : field == "LONG_PRESS" ? 0 : -1;
    }
    engine::JavaObject staticObjectField(const engine::JavaClass&, std::string_view field, std::string_view) override {
        record("staticObjectField " + std::string(field));
        return makeHandle<engine::JavaObject>(std::make_shared<int>(2));
    }
    engine::JavaObject objectField(const engine::JavaObject&, std::string_view field, std::string_view) override {
        record("objectField " + std::string(field));
        return makeHandle<engine::JavaObject>(std::make_shared<int>(3));
    }
    // An argument count other than one is recorded as "?", and an unset target adds " on nothing",
    // so either mistake makes the comparison of the calls fail.
    bool callBooleanMethod(const engine::JavaObject& target, std::string_view method, const std::vector<int>& arguments) override {
        record(std::string(method) + "(" + (arguments.size() == 1 ? std::to_string(arguments[0]) : "?") + ")" +
               (target ? "" : " on nothing"));
        return feedback;
    }

private:
    // The kind is the text before the first space or bracket: "staticObjectField currentActivity"
    // gives "staticObjectField". It is cut out before the call is moved into the list, and the
    // call is listed before the throw, so a failing call is on record too.
    void record(std::string call) {
        const std::string kind = call.substr(0, call.find_first_of(" ("));
        calls.push_back(std::move(call));
        if (kind == failAt) throw engine::JavaBridgeError("no " + kind);
    }
};

// Haptic keeps its bridge, switch and manager outside any object, so they outlast a test. The
// tests count on starting with the switch on and without a manager.
class HapticTest : public ::testing::Test {
protected:
    void SetUp() override { Haptic::UseBridge(&bridge); }
    // The bridge is a member of the fixture and the trace sink may refer to a test's local list,
    // so both are detached here before they could be used after their end.
    void TearDown() override {
        Haptic::UseBridge(nullptr);
        Haptic::IsOn = true;
        engine::setTraceSink(nullptr);
    }
    BridgeDouble bridge;
};

// The look-ups in the order the first call makes them: the two constants, then the current
// activity, and from it the view that performs the feedback.
const std::vector<std::string> kLookUps = {
    "openClass android.view.HapticFeedbackConstants", "staticIntField VIRTUAL_KEY", "staticIntField LONG_PRESS",
    "openClass com.quorvik.engine.PlayerActivity",    "staticObjectField currentActivity", "objectField mPlayerView"};

TEST_F(HapticTest, TheFirstCallLooksUpOnceAndLaterCallsOnlyAskForFeedback) {
    EXPECT_TRUE(Haptic::Do());
    std::vector<std::string> expected = kLookUps;
    expected.push_back("performHapticFeedback(1)");
    EXPECT_EQ(bridge.calls, expected);

    // Cleared so that a repeated look-up would show up in the second comparison.
    bridge.calls.clear();
    EXPECT_TRUE(Haptic::Do());
    EXPECT_TRUE(Haptic::DoDeath());
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"performHapticFeedback(1)", "performHapticFeedback(0)"}))
        << "Do uses the virtual-key constant, DoDeath the long-press one";
}

TEST_F(HapticTest, SwitchedOffItAnswersFalseWithoutTouchingTheBridge) {
    Haptic::IsOn = false;
    EXPECT_FALSE(Haptic::Do());
    EXPECT_FALSE(Haptic::DoDeath());
    EXPECT_TRUE(bridge.calls.empty());
    // The switch is checked before anything is looked up, so no manager has been made either.
    EXPECT_EQ(Haptic::Manager(), nullptr);
}

TEST_F(HapticTest, FeedbackTheSystemRefusesIsPassedBackAsFalse) {
    bridge.feedback = false;
    EXPECT_FALSE(Haptic::Do());
    // A refusal is an answer and not a failed look-up, so the manager is kept.
    EXPECT_NE(Haptic::Manager(), nullptr);
}

TEST_F(HapticTest, AFailedLookUpKeepsNoManagerAndTheNextCallTriesAgain) {
    // This is the fifth of the six look-ups: the constants have been read by then, and still
    // nothing may be kept.
    bridge.failAt = "staticObjectField";
    EXPECT_THROW(Haptic::Do(), engine::JavaBridgeError);
    EXPECT_EQ(Haptic::Manager(), nullptr);
    bridge.failAt.clear();
    bridge.calls.clear();
    EXPECT_TRUE(Haptic::DoDeath());
    // Six look-ups and one feedback call, seven in all; a half-kept first attempt would give
    // fewer.
    EXPECT_EQ(bridge.calls.size(), kLookUps.size() + 1) << "looked everything up again";
}

TEST_F(HapticTest, OnTheDesktopTheTryingCallsAnswerFalseAndTraceIt) {
    Haptic::UseBridge(nullptr);  // the platform's own, which has no Java here
    std::vector<nlohmann::json> lines;
    engine::setTraceSink([&](const nlohmann::json& line) { lines.push_back(line); });
    EXPECT_FALSE(Haptic::TryDo());
    EXPECT_FALSE(Haptic::TryDoDeath());
    // Fatal, because the two lines are indexed below: one for each call, although neither was
    // delivered.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "haptic");
    EXPECT_EQ(lines[0]["kind"], "virtual key");
    EXPECT_EQ(lines[0]["delivered"], false);
    EXPECT_EQ(lines[1]["kind"], "long press");
}

}  // namespace
