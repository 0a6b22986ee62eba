// The Java bridge: on the desktop every operation fails with a JavaBridgeError a caller can catch and
// read; a phone bridge can be written against the same interface, with handles the game cannot open.
#include "engine/platform/Platform.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

// One row of the desktop test. `name` must appear in the error text and also becomes the test's
// suffix, so it has to be unique and made of letters, digits or underscores.
struct Operation {
    std::string name;
    std::string target;  // what the call names: the class, field or method
    std::function<void(engine::JavaBridge&)> call;
};

std::ostream& operator<<(std::ostream& out, const Operation& op) { return out << op.name; }

class DesktopJavaBridge : public ::testing::TestWithParam<Operation> {};

}  // namespace

TEST_P(DesktopJavaBridge, FailsWithAClearCatchableError) {
    engine::JavaBridge& bridge = engine::javaBridge();
    EXPECT_FALSE(bridge.available());
    try {
        // The result is dropped because only the exception matters. An exception of another type
        // passes the catch below, and GoogleTest then reports the test as failed.
        GetParam().call(bridge);
        ADD_FAILURE() << GetParam().name << " returned instead of throwing";
    } catch (const engine::JavaBridgeError& error) {
        EXPECT_THAT(error.what(), AllOf(HasSubstr("the Java bridge is not available on this platform"),
                                        HasSubstr(GetParam().name), HasSubstr("\"" + GetParam().target + "\"")));
    }
}

// Where a row needs a handle it passes a default-constructed one, so the error has to come before
// anything depends on what the handle holds.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, DesktopJavaBridge,
    ::testing::Values(
        Operation{"openClass", "com.example.Vibration", [](engine::JavaBridge& b) { b.openClass("com.example.Vibration"); }},
        Operation{"staticIntField", "SDK_INT",
                  [](engine::JavaBridge& b) { b.staticIntField(engine::JavaClass{}, "SDK_INT"); }},
        Operation{"staticObjectField", "currentActivity",
                  [](engine::JavaBridge& b) {
                      b.staticObjectField(engine::JavaClass{}, "currentActivity", "Landroid/app/Activity;");
                  }},
        Operation{"objectField", "vibrator",
                  [](engine::JavaBridge& b) { b.objectField(engine::JavaObject{}, "vibrator", "Landroid/os/Vibrator;"); }},
        Operation{"callBooleanMethod", "hasAmplitudeControl",
                  [](engine::JavaBridge& b) { b.callBooleanMethod(engine::JavaObject{}, "hasAmplitudeControl", {1, 2}); }}),
    [](const auto& row) { return row.param.name; });

TEST(JavaBridge, TheErrorIsARuntimeError) {
    // Callers that only know std::exception still get the message.
    try {
        // The catch below matches only if JavaBridgeError derives from std::runtime_error; a plain
        // return reaches FAIL().
        engine::javaBridge().openClass("com.example.Missing");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("not available"));
    }
}

namespace {

// What a phone bridge looks like from here: its own references inside the handles.
class FakeBridge final : public engine::JavaBridge {
public:
    // Counts deleter runs for openClass handles only; object handles are not counted.
    int released = 0;
    std::vector<int> lastArguments;

    bool available() const override { return true; }
    engine::JavaClass openClass(std::string_view name) override {
        // A shared_ptr<void> does not know the pointee's type, so the deleter casts back to
        // std::string. It also captures `this`, so the last class handle must go before the bridge
        // does.
        return makeHandle<engine::JavaClass>(std::shared_ptr<void>(new std::string(name), [this](void* p) {
            delete static_cast<std::string*>(p);
            ++released;
        }));
    }
    int staticIntField(const engine::JavaClass& owner, std::string_view field) override {
        // Adding both lengths shows that the handle and the field name arrived: "Device" (6) plus
        // "SDK" (3) gives 9.
        return static_cast<int>(nameOf(owner).size() + field.size());
    }
    engine::JavaObject staticObjectField(const engine::JavaClass& owner, std::string_view field, std::string_view) override {
        // The new handle stores the path walked so far, such as "Device.vibrator"; the type
        // signature is ignored.
        return makeHandle<engine::JavaObject>(std::make_shared<std::string>(nameOf(owner) + "." + std::string(field)));
    }
    engine::JavaObject objectField(const engine::JavaObject& owner, std::string_view field, std::string_view) override {
        return makeHandle<engine::JavaObject>(std::make_shared<std::string>(nameOf(owner) + "." + std::string(field)));
    }
    bool callBooleanMethod(const engine::JavaObject& target, std::string_view method, const std::vector<int>& arguments) override {
        lastArguments = arguments;
        return nameOf(target) == "Device.vibrator" && method == "hasVibrator";
    }

private:
    // The cast holds only for handles this bridge made, since all of them store a std::string. An
    // empty handle must not reach it.
    static const std::string& nameOf(const engine::JavaRef& handle) { return *static_cast<const std::string*>(refOf(handle)); }
};

}  // namespace

TEST(JavaBridge, HandlesCarryTheImplementationsReferencesAndReleaseThemOnce) {
    FakeBridge bridge;
    {
        engine::JavaClass device = bridge.openClass("Device");
        ASSERT_TRUE(device);
        engine::JavaClass copy = device;
        EXPECT_EQ(bridge.staticIntField(copy, "SDK"), 9);
        // The second lookup extends the path to "Device.vibrator.self", so the next call returns
        // false, while plain "Device.vibrator" matches further down.
        const engine::JavaObject vibrator = bridge.objectField(bridge.staticObjectField(device, "vibrator", "L;"), "self", "L;");
        EXPECT_FALSE(bridge.callBooleanMethod(vibrator, "hasVibrator", {}));
        EXPECT_TRUE(bridge.callBooleanMethod(bridge.staticObjectField(device, "vibrator", "L;"), "hasVibrator", {3, 4}));
        EXPECT_EQ(bridge.lastArguments, (std::vector<int>{3, 4}));
        device = {};
        EXPECT_EQ(bridge.released, 0) << "a copy still holds the class";
    }
    // Leaving the block destroyed `copy`, the last owner, so two handles led to one release. The
    // bridge is declared outside the block to outlive them.
    EXPECT_EQ(bridge.released, 1);
    EXPECT_FALSE(engine::JavaObject{});
}
