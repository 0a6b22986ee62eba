// Playing the shipped mini-game scenes in the small-world fixture: the balls' places on the default
// 1080 x 1920 screen, and presses, drags and releases as the player's finger makes them.
#pragma once

#include "../GameFixture.hpp"

#include "engine/input/Input.hpp"

#include <string>

namespace minigames {

// Where each scene's waiting ball shows on a 1080 x 1920 screen.
inline constexpr engine::Vector2 kBasketballOnScreen{540.f, 589.f};
inline constexpr engine::Vector2 kSoccerBallOnScreen{540.f, 489.f};
inline constexpr engine::Vector2 kBowlingBallOnScreen{540.f, 366.f};

inline void press(test::GameFixture& f, engine::Vector2 at) {
    f.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Down, at); });
}
inline void moveTo(test::GameFixture& f, engine::Vector2 at) {
    f.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Move, at); });
}
inline void release(test::GameFixture& f, engine::Vector2 at) {
    f.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Up, at); });
}
// A press at `from`, `steps` moves to `to`, and the release there.
inline void swipe(test::GameFixture& f, engine::Vector2 from, engine::Vector2 to, int steps = 8) {
    press(f, from);
    for (int i = 1; i <= steps; ++i) moveTo(f, from + (to - from) * (float(i) / float(steps)));
    release(f, to);
}

// Frames of 1/60 s that cover `seconds` of game time at the mini-games' time scale of 1.
inline void playSeconds(test::GameFixture& f, double seconds) { f.frames(int(seconds * 60.0 + 0.5)); }

}  // namespace minigames
