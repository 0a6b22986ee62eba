/*
 * Turns each frame's real duration into scaled game time and a number of whole 0.02-second steps,
 * carrying the remainder over to later frames.
 */
#include "engine/scene/Time.hpp"

#include <algorithm>

namespace engine {

Time& time() {
    static Time t;
    return t;
}

int Time::beginFrame(double realSeconds) {
    ++frame_;
    realDelta_ = realSeconds;
    realTime_ += realSeconds;
    // The cap applies after scaling: a 2-second stall at scale 1 adds 1/3 second, so 16 steps from
    // an empty accumulator.
    gameDelta_ = std::min(realSeconds * timeScale_, kMaxGameStepPerFrame);
    gameTime_ += gameDelta_;
    accumulator_ += gameDelta_;
    // A tiny epsilon keeps 0.02 + 0.02 + ... from losing a step to rounding.
    int steps = 0;
    while (accumulator_ + 1e-9 >= kFixedStep) {
        accumulator_ -= kFixedStep;
        ++steps;
    }
    return steps;
}

void Time::beginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += kFixedStep;
}

void Time::endFixedStep() { inFixedStep_ = false; }

void Time::reset() { *this = Time{}; }

}  // namespace engine
