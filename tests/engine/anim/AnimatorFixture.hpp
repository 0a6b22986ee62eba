// A tiny world for animator tests: a throwaway asset folder, objects in the live scene, frames of 1/60 s,
// and test components and behaviours that log what animators do to them.
#pragma once

#include "engine/anim/Anim.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace animtest {

// One shared log of callbacks (events, behaviours), in order.
std::vector<std::string>& calls();

// A number a test registers as the animated property "Gauge.value"; every write is kept.
struct Gauge : engine::Component {
    float value = -1.f;
    std::vector<float> writes;
};

// Stands in for the UI module's image: "Image.color.a" is registered on it.
struct TestImage : engine::Component {
    engine::Color color = engine::Color::white();
};

// Receives the fader's "LoadSceneByAnimator" event and the test events "Mark" and "Flip".
struct EventReceiver : engine::Component {
    int loads = 0;
    void LoadSceneByAnimator();
    void Mark();
};

// Logs "<label>.enter" and "<label>.exit"; counts this copy's entries into the float parameter "Entries"
// when the controller has one.
struct LogBehaviour : engine::StateBehaviour {
    std::string label;
    int entries = 0;
    void onStateEnter(engine::Animator& animator) override;
    void onStateExit(engine::Animator& animator) override;
    static void describe(engine::Describe<LogBehaviour>& d);
};

// Sets a float parameter to a random value in [min, max] on entry.
struct RandomFloats : engine::StateBehaviour {
    std::string parameter;
    float min = 0.f;
    float max = 1.f;
    void onStateEnter(engine::Animator& animator) override;
    static void describe(engine::Describe<RandomFloats>& d);
};

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest();
    ~AnimatorTest() override;

    void write(const std::string& relativePath, const std::string& text) const;
    // Copies one of the game's own asset files into the test folder.
    void copyGameAsset(const std::string& relativePath) const;

    engine::SceneObject& make(const std::string& name, engine::SceneObject* parent = nullptr);
    engine::Animator& animate(engine::SceneObject& object, const std::string& controller);

    // Whole frames of 1/60 s: time, then the components' per-frame callbacks (the animators among them).
    void frames(int count);
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    std::vector<std::string> logLines;

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
    int sink_ = 0;
};

}  // namespace animtest
