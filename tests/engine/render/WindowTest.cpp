// The window's one input path for mouse and touch, fed with SDL events as the system would post them.
#include "engine/render/window/Window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace engine {
namespace {

// Touch positions are fractions of this size and mouse positions are pixels within it, so the
// expected values below are worked out from both constants.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Events are pushed onto SDL's real queue and read back through pollEvents, so a test covers the
// whole path from SDL event to InputEvent. Everything pushed between two polls forms one batch,
// which matters where mouse and finger events are paired.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the window is opened, as SDL picks its driver when video starts. The
        // final 0 keeps a value the caller has already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Only a WindowError turns into a skip; another exception type fails the test.
        try {
            WindowOptions options;
            options.width = kWidth;
            options.height = kHeight;
            options.vsync = false;
            window_.emplace(Window::open(options));
        } catch (const WindowError& e) {
            GTEST_SKIP() << "no offscreen window (SDL_VIDEODRIVER=offscreen, EGL): " << e.what();
        }
        // Opening a window can post events of its own. They are thrown away here because the tests
        // count events exactly.
        std::vector<InputEvent> drain;
        window_->pollEvents(drain);
    }

    // SDL gives finger positions as fractions from 0 to 1 with y running down. The default touch
    // id differs from SDL_MOUSE_TOUCHID, so the event reads as a real finger unless a test asks
    // otherwise.
    static void pushFinger(Uint32 type, float x, float y, SDL_FingerID finger = 1, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Positions are in pixels from the top left. A which of 0, not SDL_TOUCH_MOUSEID, marks the
    // event as coming from a real mouse.
    static void pushMouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void pushMouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = 0;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // Only the keycode is filled in; the scancode and modifiers stay zero, so the expected names
    // have to come from the keycode.
    static void pushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    std::vector<InputEvent> poll() {
        std::vector<InputEvent> events;
        window_->pollEvents(events);
        return events;
    }

    // Empty until SetUp opens it, and left empty when the test is skipped.
    std::optional<Window> window_;
};

// The pointer tests scale by kWidth and kHeight, so they hold only if the drawable has exactly
// this size.
TEST_F(WindowTest, OffscreenDrawableHasTheRequestedSize) {
    EXPECT_TRUE(window_->isOffscreen());
    EXPECT_EQ(window_->drawableSize().width, kWidth);
    EXPECT_EQ(window_->drawableSize().height, kHeight);
}

// With 540 by 960, the press at (0.25, 0.75) becomes x = 135 and y = (1 - 0.75) * 960 = 240; the
// release at y 0.25 becomes 720.
TEST_F(WindowTest, FingerEventsBecomePointerEventsFromTheBottomLeft) {
    pushFinger(SDL_FINGERDOWN, 0.25f, 0.75f);
    pushFinger(SDL_FINGERMOTION, 0.5f, 0.5f);
    pushFinger(SDL_FINGERUP, 0.5f, 0.25f);
    const auto events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
    EXPECT_FLOAT_EQ(events[0].x, 0.25f * kWidth);
    EXPECT_FLOAT_EQ(events[0].y, 0.25f * kHeight) << "touch y runs down the screen, ours runs up";
    EXPECT_EQ(events[1].type, InputEvent::Type::PointerMove);
    EXPECT_EQ(events[2].type, InputEvent::Type::PointerUp);
    EXPECT_FLOAT_EQ(events[2].y, 0.75f * kHeight);
}

// Finger 2 goes down, moves and lifts while finger 1 is held, and none of it may show. The release
// at x = 0.2 * 540 = 108 proves that finger 1's lift ended the press, not finger 2's at 0.9.
TEST_F(WindowTest, OnlyTheFirstFingerIsThePointer) {
    pushFinger(SDL_FINGERDOWN, 0.1f, 0.1f, 1);
    pushFinger(SDL_FINGERDOWN, 0.9f, 0.9f, 2);
    pushFinger(SDL_FINGERMOTION, 0.8f, 0.8f, 2);
    pushFinger(SDL_FINGERUP, 0.9f, 0.9f, 2);
    pushFinger(SDL_FINGERUP, 0.2f, 0.2f, 1);
    const auto events = poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(events[1].type, InputEvent::Type::PointerUp);
    EXPECT_FLOAT_EQ(events[1].x, 0.2f * kWidth);
}

TEST_F(WindowTest, MouseAloneDrivesThePointer) {
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    pushMouseMotion(120, 260);
    pushMouseButton(SDL_MOUSEBUTTONUP, 120, 260);
    pushMouseMotion(300, 300);  // moves without a press are not pointer events
    const auto events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
    EXPECT_FLOAT_EQ(events[0].x, 100.f);
    // 200 pixels from the top is 760 from the bottom.
    EXPECT_FLOAT_EQ(events[0].y, float(kHeight - 200));
    EXPECT_EQ(events[1].type, InputEvent::Type::PointerMove);
    EXPECT_EQ(events[2].type, InputEvent::Type::PointerUp);
}

TEST_F(WindowTest, MouseMirroredAsFingersIsNotDoubled) {
    // With mouse-touch events on, SDL posts a press as a mouse event and as a finger of the mouse's touch id.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    // The same pixel written as fractions, in the same batch as its mouse twin, so the two must
    // merge into one press.
    pushFinger(SDL_FINGERDOWN, 100.f / kWidth, 200.f / kHeight, 0, SDL_MOUSE_TOUCHID);
    auto events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
    // The tolerance allows for rounding when the position has passed through a fraction of the
    // height.
    EXPECT_NEAR(events[0].y, float(kHeight - 200), 1e-3f);

    // Once mirroring is known, a mouse event arriving in a later batch than its finger twin is ignored too.
    pushFinger(SDL_FINGERUP, 100.f / kWidth, 200.f / kHeight, 0, SDL_MOUSE_TOUCHID);
    events = poll();
    // Pushed after the previous poll, so it is alone in its batch with no finger beside it to
    // reveal the mirroring; counted, it would release the pointer twice.
    pushMouseButton(SDL_MOUSEBUTTONUP, 100, 200);
    const auto late = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::PointerUp);
    EXPECT_TRUE(late.empty());
}

// Three presses give four events, because Escape is reported as a key and then followed by Quit.
// Letter keys are named in upper case although SDLK_t is the lower-case code.
TEST_F(WindowTest, KeysAreNamedAndEscapeQuits) {
    pushKey(SDLK_t);
    pushKey(SDLK_F1);
    pushKey(SDLK_ESCAPE);
    const auto events = poll();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].key, "T");
    EXPECT_EQ(events[1].key, "F1");
    EXPECT_EQ(events[2].key, "Escape");
    EXPECT_EQ(events[3].type, InputEvent::Type::Quit);
}

TEST_F(WindowTest, ClosingTheWindowQuitsOnce) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // SDL_PushEvent copies the event, so the same struct can be posted twice; both land in one
    // batch and must come out as a single Quit.
    SDL_PushEvent(&quit);
    const auto events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::Quit);
}

}  // namespace
}  // namespace engine
