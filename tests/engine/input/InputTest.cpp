/*
 * Feeds pointer events, key presses and screen sizes into the one input object that input()
 * returns, then reads back what a game would see. Pushed events and keys collect until beginFrame
 * clears them, while the pointer's position and held state carry over from frame to frame. Because
 * the object is shared by the whole program, the fixture resets it before and after each test. The
 * frame serial is the exception: it goes up even on a reset.
 */
#include "engine/input/Input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::input;
using engine::PointerEvent;

class InputTest : public ::testing::Test {
protected:
    // Clears what code outside this fixture may have left in the shared object.
    void SetUp() override { input().reset(); }
    void TearDown() override { input().reset(); }
};

// A position from a script or a driver may be anything; what the game reads is always a finite point.
TEST_F(InputTest, FarAndNonFinitePositionsAreHeldAtTheReachOrIgnored) {
    input().pushPointer(PointerEvent::Type::Down, {100.f, 200.f});
    input().pushPointer(PointerEvent::Type::Move, {1e19f, -std::numeric_limits<float>::infinity()});
    // Each axis is held on its own: 1e19 stops at the positive reach, minus infinity at the
    // negative one.
    EXPECT_EQ(input().pointerPosition(), engine::Vector2(engine::kPointerReach, -engine::kPointerReach));
    input().pushPointer(PointerEvent::Type::Move, {std::numeric_limits<float>::quiet_NaN(), 5.f});
    EXPECT_EQ(input().pointerPosition(), engine::Vector2(engine::kPointerReach, 5.f)) << "a NaN keeps the last x";
    // The stored events must hold the corrected positions too, not just the current pointer
    // position.
    for (const PointerEvent& e : input().pointerEvents()) {
        EXPECT_TRUE(std::isfinite(e.position.x));
        EXPECT_TRUE(std::isfinite(e.position.y));
    }
}

TEST_F(InputTest, PointerStateFollowsTheEventsInOrder) {
    auto& in = input();
    in.beginFrame();
    in.pushPointer(PointerEvent::Type::Down, {100.f, 200.f});
    EXPECT_TRUE(in.isPointerDown());
    in.pushPointer(PointerEvent::Type::Move, {110.f, 190.f});
    in.pushPointer(PointerEvent::Type::Up, {120.f, 180.f});
    EXPECT_FALSE(in.isPointerDown());
    EXPECT_EQ(in.pointerPosition(), (engine::Vector2{120.f, 180.f}));
    // Pressed and released tell what happened during the frame, so both are true although the
    // pointer is up again by now.
    EXPECT_TRUE(in.wasPointerPressed());
    EXPECT_TRUE(in.wasPointerReleased());
    ASSERT_EQ(in.pointerEvents().size(), 3u);
    EXPECT_EQ(in.pointerEvents()[0].type, PointerEvent::Type::Down);
    EXPECT_EQ(in.pointerEvents()[1].position, (engine::Vector2{110.f, 190.f}));
    EXPECT_EQ(in.pointerEvents()[2].type, PointerEvent::Type::Up);
}

TEST_F(InputTest, BeginFrameForgetsEventsAndKeysButKeepsThePointer) {
    auto& in = input();
    in.beginFrame();
    const auto serial = in.frameSerial();
    in.pushPointer(PointerEvent::Type::Down, {5.f, 6.f});
    in.pushKey("Escape");
    in.beginFrame();
    EXPECT_GT(in.frameSerial(), serial);
    EXPECT_TRUE(in.pointerEvents().empty());
    EXPECT_TRUE(in.keysPressed().empty());
    EXPECT_FALSE(in.wasKeyPressed("Escape"));
    EXPECT_FALSE(in.wasPointerPressed());
    EXPECT_TRUE(in.isPointerDown());  // still held: no release came
    EXPECT_EQ(in.pointerPosition(), (engine::Vector2{5.f, 6.f}));
}

TEST_F(InputTest, KeysByNameIgnoringTheCaseOfLetters) {
    auto& in = input();
    in.beginFrame();
    in.pushKey("T");
    in.pushKey("F1");
    EXPECT_TRUE(in.wasKeyPressed("T"));
    EXPECT_TRUE(in.wasKeyPressed("t"));
    EXPECT_TRUE(in.wasKeyPressed("F1"));
    // The whole name has to match: with F1 pressed, neither its beginning F nor the longer F10
    // counts.
    EXPECT_FALSE(in.wasKeyPressed("F"));
    EXPECT_FALSE(in.wasKeyPressed("F10"));
    EXPECT_FALSE(in.wasKeyPressed("Escape"));
}

TEST_F(InputTest, ScreenSizeDefaultsToTheReferenceAndNeverReachesZero) {
    auto& in = input();
    EXPECT_EQ(in.screenWidth(), 1080);
    EXPECT_EQ(in.screenHeight(), 1920);
    in.setScreenSize(720, 1280);
    EXPECT_EQ(in.screenSize(), (engine::Vector2{720.f, 1280.f}));
    in.setScreenSize(0, 0);  // a minimised window
    // Each side is held at 1 or more, so code that divides by the screen size does not divide by
    // zero.
    EXPECT_EQ(in.screenWidth(), 1);
    EXPECT_EQ(in.screenHeight(), 1);
}

TEST_F(InputTest, ResetStillMovesTheFrameSerialOn) {
    auto& in = input();
    in.beginFrame();
    in.beginFrame();
    const auto serial = in.frameSerial();
    in.reset();
    // The serial does not start over, so a value remembered from before the reset cannot match a
    // later frame.
    EXPECT_GT(in.frameSerial(), serial);
    EXPECT_FALSE(in.isPointerDown());
}

}  // namespace
