// Game time, real time, the global time scale and the fixed step.
#pragma once

namespace engine {

inline constexpr double kFixedStep = 0.02;           // game seconds per physics step
inline constexpr double kMaxGameStepPerFrame = 1.0 / 3.0;

class Time {
public:
    // Game seconds: the frame's time, or the physics step's time while fixed steps run.
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : gameTime_); }
    double timePrecise() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    float deltaTime() const { return static_cast<float>(inFixedStep_ ? kFixedStep : gameDelta_); }
    // Real seconds since the game started, unaffected by the time scale.
    float realTime() const { return static_cast<float>(realTime_); }
    double realTimePrecise() const { return realTime_; }
    float realDeltaTime() const { return static_cast<float>(realDelta_); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    long frameCount() const { return frame_; }
    float fixedDeltaTime() const { return static_cast<float>(kFixedStep); }

    // The frame advances real time by its real duration and game time by that times the scale
    // (capped); it returns how many fixed steps the accumulated game time now holds.
    int beginFrame(double realSeconds);
    void beginFixedStep();
    void endFixedStep();
    void reset();

private:
    double gameTime_ = 0.0;
    double gameDelta_ = 0.0;
    double realTime_ = 0.0;
    double realDelta_ = 0.0;
    double fixedTime_ = 0.0;
    double accumulator_ = 0.0;
    float timeScale_ = 1.f;
    long frame_ = 0;
    bool inFixedStep_ = false;
};

Time& time();

}  // namespace engine
