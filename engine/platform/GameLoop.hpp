// One frame of the engine, the same in the window and headless:
//   1. platform events (pointer, keys) -> the UI dispatcher
//   2. time: real time by the frame's duration, game time by that times the time scale (capped)
//   3. fixed steps of 0.02 s: fixed-step callbacks, one physics step, that step's contact callbacks
//   4. per-frame callbacks
//   5. timed routines, tweens, late per-frame callbacks
//   6. destruction of objects destroyed during the frame; a requested scene load
//   7. render (when there is a screen)
#pragma once

#include <functional>

namespace engine {

class GameLoop {
public:
    // Called with the frame's real duration in seconds. The platform has already pushed this
    // frame's pointer and key events into input().
    void frame(double realSeconds);

    // Drawing, when there is a screen (step 7); nothing changes game state while it runs.
    void setRenderer(std::function<void()> render) { render_ = std::move(render); }

private:
    std::function<void()> render_;
};

}  // namespace engine
