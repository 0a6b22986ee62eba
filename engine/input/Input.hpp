// The input service's face: the input state of the current frame.
//
// The platform (the window, or a script in headless runs) calls beginFrame() at the start of step 1
// of the frame, then pushes the frame's pointer events and key presses in the order they happened.
// Game code reads the state afterwards; the UI dispatcher walks pointerEvents().
//
// Positions are screen pixels with the origin at the bottom-left and y up; the screen size is the
// drawable size in pixels.
#pragma once

#include "engine/input/PointerEvent.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How far from the screen's origin a pointer position may lie, in pixels; further ones are held here.
inline constexpr float kPointerReach = 1.0e6f;

class Input {
public:
    static constexpr int kDefaultScreenWidth = 1080;
    static constexpr int kDefaultScreenHeight = 1920;

    // Forgets last frame's pointer events and key presses; the pointer position and whether it is
    // held carry over.
    void beginFrame();

    void setScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    Vector2 screenSize() const { return {float(screenWidth_), float(screenHeight_)}; }

    // The pointer as of the last event pushed.
    Vector2 pointerPosition() const { return pointerPosition_; }
    bool isPointerDown() const { return pointerDown_; }
    // A press or a release among this frame's events.
    bool wasPointerPressed() const { return pressedThisFrame_; }
    bool wasPointerReleased() const { return releasedThisFrame_; }

    // Key presses of this frame by SDL's key name ("Escape", "F1", "T", "Space"); letters compare
    // without regard to case.
    bool wasKeyPressed(std::string_view name) const;
    const std::vector<std::string>& keysPressed() const { return keys_; }

    const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
    // Grows by one at each beginFrame(); lets a consumer tell a new frame's events from ones it saw.
    std::uint64_t frameSerial() const { return frameSerial_; }

    void pushPointer(PointerEvent event);
    void pushPointer(PointerEvent::Type type, Vector2 position) { pushPointer(PointerEvent{type, position}); }
    void pushKey(std::string name);

    // Back to the start-up state: default screen size, pointer up at the origin, no events (tests).
    void reset();

private:
    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
    Vector2 pointerPosition_{0.f};
    bool pointerDown_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    std::vector<PointerEvent> pointerEvents_;
    std::vector<std::string> keys_;
    std::uint64_t frameSerial_ = 0;
};

// The game's one input state.
Input& input();

}  // namespace engine
