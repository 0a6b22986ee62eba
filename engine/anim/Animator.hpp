// The Animator component: plays an AnimatorController on its object, driven by triggers, float and int
// parameters. Scene files: {"type": "Animator", "controller": "@animations/Ball", "speed": 1}.
//
// Each frame (its update(), in game time) the animator:
//   1. enters the default state if it has none yet;
//   2. takes the first transition of the current state, in the file's order, whose conditions all hold and
//      which has no exit time (or, in a non-looping state, whose exit time has already passed);
//   3. moves the state's time on by delta × state speed × speed parameter × `speed`, firing the clip's
//      events on the way; a transition with an exit time fires when the normalised time reaches it with its
//      conditions holding (in a looping state an exit time below 1 comes round every loop), and the rest of
//      the frame's time carries on in the next state, so timings do not depend on the frame rate;
//   4. writes the pose of the state it ends in.
// At most 8 transitions are taken per frame; after that the time runs on in the state reached.
//
// Leaving a state writes its pose at the moment it is left (so a clip's last values land exactly), consumes
// the triggers of the transition taken, and calls the state's behaviours' onStateExit. Entering one calls
// its behaviours' onStateEnter, then fires the events at time 0 of its clip. Events at a clip's end fire
// before an exit-time transition leaves it. A non-looping clip holds its last pose; its events fire once.
// Transitions are instant (no cross-fades).
//
// Triggers stay set until a transition that tests them is taken (or resetTrigger).
//
// Deactivation (of the object or of the component) pauses the animator and resets it: when it becomes
// active again it starts over from the default state, with parameters at their defaults and no triggers
// set. Parameters and triggers set while it is inactive are kept, so code may set a trigger just before
// switching the object on. Nothing is written while inactive: the properties keep the last pose.
//
// Callbacks (events, behaviours) may set parameters, call play(), or switch the object off: the frame's
// remaining work for this animator then stops.
#pragma once

#include "engine/anim/AnimatorController.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator : public Component {
public:
    AnimatorController* controller = nullptr;
    float speed = 1.f;  // multiplies every state's speed

    // Unknown parameter names and parameters of the other type are logged (once per name) and ignored.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;  // 0 for an unknown name
    // Int parameters (kept exactly for values within ±2^24).
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;  // 0 for an unknown name
    bool hasParameter(std::string_view name) const;

    // The state playing; empty before the animator first ran (or after a reset by deactivation).
    const std::string& currentState() const;
    bool isInState(std::string_view name) const { return currentState() == name; }
    // Seconds played in the state over the clip's duration: 0 on entry, 1 at the clip's end; keeps growing
    // past 1 in a non-looping state and counts the loops of a looping one.
    float normalizedTime() const;
    // Enters a state now (its behaviours' onStateEnter and events at its start run before this returns),
    // at a normalised time. Its pose is written by the next frame's update. Logs an unknown name.
    void play(std::string_view stateName, float normalizedTime = 0.f);

    // Runs the animator for `deltaSeconds` of game time (update() calls it with the frame's delta).
    void advance(float deltaSeconds);

    void update() override;
    void onDisable() override;

    static void describe(Describe<Animator>& d);

private:
    struct Binding {
        const AnimationCurve* curve = nullptr;
        Ref<SceneObject> object;
        Ref<Component> component;  // registered properties only
        Quaternion written{1.f, 0.f, 0.f, 0.f};
        Vector3 writtenEuler{0.f};
        bool hasWritten = false;
    };

    bool ready() const;
    bool ensureReady();
    void resetPlayback();
    int parameterIndex(std::string_view name, AnimatorParameterType type) const;
    void report(const std::string& message) const;

    const AnimatorState& state() const { return controller_->states[static_cast<size_t>(state_)]; }
    double rate() const;
    bool conditionsHold(const AnimatorTransition& t) const;
    const AnimatorTransition* readyTransition() const;
    const AnimatorTransition* exitCrossing(double from, double to, double& at) const;
    void take(const AnimatorTransition& t);
    void enter(int index, double seconds);
    void fireEvents(double from, double to);
    void fireEvent(const AnimationEvent& e);
    void applyPose();
    void bind(int stateIndex);
    void write(Binding& b, float seconds);

    const AnimatorController* controller_ = nullptr;  // the controller the runtime data below was made for
    std::vector<float> values_;
    std::vector<char> triggers_;
    std::vector<std::vector<std::shared_ptr<StateBehaviour>>> behaviours_;  // this animator's copies, by state
    std::vector<std::vector<Binding>> bindings_;                          // by state, made on first use
    std::vector<char> bound_;
    int state_ = -1;
    double time_ = 0.0;  // seconds of clip time in the state
    unsigned epoch_ = 0;  // changes when play() or a reset throws away what a running update was doing
    mutable std::vector<std::string> reported_;
};

}  // namespace engine
