// Animator controllers: the data an Animator plays — parameters, states with their clips, transitions and
// behaviours. A controller is a data asset (assets/animations/<Name>.json, named "@animations/Name" in
// scene files), read once and shared by every animator that names it.
//
//   {
//     "parameters": [{"name": "In", "type": "trigger"}, {"name": "Pace", "type": "float", "default": 1}],
//     "defaultState": "Idle",
//     "states": [
//       {"name": "Idle", "loop": true,
//        "transitions": [{"to": "In", "conditions": [{"parameter": "In"}]}]},
//       {"name": "In", "speedParameter": "Pace",
//        "clip": {"duration": 0.25, "curves": [{"property": "localScale", "keys": [[0, 0], [0.25, 1]]}]},
//        "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]}
//     ]
//   }
//
// Parameters: "float" or "int" (with a "default", 0 when omitted) or "trigger". States: "name", "clip" (see
// AnimationClip.hpp; omitted: an empty one-second clip), "speed" (default 1, not negative),
// "speedParameter" (a float parameter whose value multiplies the speed), "loop" (default false),
// "transitions", "behaviours" (see StateBehaviour.hpp). "defaultState" defaults to the first state.
//
// Transitions: "to" (a state), "conditions" (all must hold: {"parameter": "In"} for a trigger,
// {"parameter": "Pace", "mode": "greater", "threshold": 0.5} or "mode": "less" for a float or an int,
// "mode": "equals" or "notEqual" with a whole "threshold" for an int), "hasExitTime"
// and "exitTime" (normalised time of the state, default 1). A transition needs conditions, an exit time or
// both; see Animator.hpp for when transitions fire.
#pragma once

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/StateBehaviour.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Trigger, Int };
enum class AnimatorConditionMode { Trigger, Greater, Less, Equals, NotEqual };

template <>
struct EnumNames<AnimatorParameterType> {
    static std::vector<std::pair<std::string, AnimatorParameterType>> list() {
        return {{"float", AnimatorParameterType::Float},
                {"trigger", AnimatorParameterType::Trigger},
                {"int", AnimatorParameterType::Int}};
    }
};

template <>
struct EnumNames<AnimatorConditionMode> {
    static std::vector<std::pair<std::string, AnimatorConditionMode>> list() {
        return {{"trigger", AnimatorConditionMode::Trigger},
                {"greater", AnimatorConditionMode::Greater},
                {"less", AnimatorConditionMode::Less},
                {"equals", AnimatorConditionMode::Equals},
                {"notEqual", AnimatorConditionMode::NotEqual}};
    }
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.f;  // floats and ints (a whole number for an int)

    static void describe(Describe<AnimatorParameter>& d);
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
    float threshold = 0.f;

    int parameterIndex = -1;  // filled in by prepare()

    static void describe(Describe<AnimatorCondition>& d);
};

struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;

    int target = -1;  // filled in by prepare()

    static void describe(Describe<AnimatorTransition>& d);
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1.f;
    std::string speedParameter;
    bool loop = false;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::shared_ptr<StateBehaviour>> behaviours;

    int speedParameterIndex = -1;  // filled in by prepare()

    static void describe(Describe<AnimatorState>& d);
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::string defaultState;
    std::vector<AnimatorState> states;

    // Checks the controller and resolves its names (states, parameters, curve properties); `file` names
    // it in errors. Runs once: later calls return at once. Throws LoadError.
    void prepare(const std::string& file);
    bool prepared() const { return prepared_; }

    int defaultStateIndex() const { return defaultIndex_; }
    int findState(std::string_view name) const;          // -1 when none
    int findParameter(std::string_view name) const;      // -1 when none
    std::string stateNames() const;                      // "Idle, In, Out" (for messages)
    std::string parameterNames() const;

    static void describe(Describe<AnimatorController>& d);

private:
    bool prepared_ = false;
    int defaultIndex_ = 0;
};

// The controller "animations/Ball" (or "@animations/Ball"), read once and prepared. Throws LoadError.
AnimatorController& loadAnimatorController(const std::string& reference);

// A scene file's "controller": "@animations/Ball": the shared asset, prepared; errors name the scene file.
template <>
struct FieldCodec<AnimatorController*> {
    static void load(AnimatorController*& v, const Json& j, LoadContext& ctx, const std::string& path);
    static void copy(AnimatorController*& t, AnimatorController* const& s, CloneContext&) { t = s; }
};

}  // namespace engine
