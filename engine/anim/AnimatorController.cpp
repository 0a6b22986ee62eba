/*
 * Maps a controller's JSON keys to fields, then turns the names in that data into indices that can
 * be used without further string searches. Both entry points, loadAnimatorController() for code
 * and the FieldCodec for scene files, fetch the asset and pass it through prepare() before handing
 * it out. prepare() stops at the first mistake by way of ctx.fail, and the code after such a call
 * relies on it not returning. An index written by prepare() is a position in the parameters or
 * states list, so those lists must not be reordered or shortened afterwards.
 */
#include "engine/anim/AnimatorController.hpp"

#include "engine/scene/AssetLibrary.hpp"

#include <cmath>

namespace engine {
namespace {

// Error paths start with the record's name, as the asset loader's own errors do.
const std::string kRoot = "AnimatorController";

// Gives the spelling used in controller files, for error messages. Float leaves the switch and
// takes the final return, so that every path returns a string.
std::string typeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Float: break;
    }
    return "float";
}

// Which parameter types a condition's mode can test.
bool modeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    // Trigger is the default mode, so a condition that omits "mode" on a float or int parameter is
    // refused here instead of being read as a comparison. Exact comparison is kept to ints.
    switch (mode) {
        case AnimatorConditionMode::Trigger: return type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less: return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    }
    return false;
}

}  // namespace

// Returns the first exact match. prepare() depends on that to spot duplicates, so a search in
// another order would break its checks.
int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimatorController::stateNames() const {
    std::string names;
    // The separator goes in front of each name but the first, so "Idle" and "In" give "Idle, In".
    for (const AnimatorState& s : states) names += (names.empty() ? "" : ", ") + s.name;
    return names;
}

std::string AnimatorController::parameterNames() const {
    std::string names;
    for (const AnimatorParameter& p : parameters) names += (names.empty() ? "" : ", ") + p.name;
    // A controller may have no parameters, and "none" keeps the message readable. States need no
    // such word, because prepare() refuses an empty list before it uses stateNames().
    return names.empty() ? "none" : names;
}

void AnimatorController::prepare(const std::string& file) {
    // The asset is shared, so this is reached once for each user of it. The flag is set only on
    // the last line, so a controller that failed goes through all the checks again on the next
    // call.
    if (prepared_) return;
    LoadContext ctx(file, nullptr);
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string path = kRoot + ".parameters[" + std::to_string(i) + "]";
        if (parameters[i].name.empty()) ctx.fail(path + ".name", "a parameter needs a name");
        // The search returns the first holder of a name, so a different index means an earlier
        // parameter has it. With "In", "Pace", "In", index 2 finds 0 and the error names
        // parameters[2].
        if (findParameter(parameters[i].name) != static_cast<int>(i))
            ctx.fail(path + ".name", "a second parameter named \"" + parameters[i].name + "\"");
        // The value is stored as a float even for an int, so a fraction has to be caught here: 2.5
        // floors to 2 and fails, while -3 passes.
        if (parameters[i].type == AnimatorParameterType::Int && std::floor(parameters[i].defaultValue) != parameters[i].defaultValue)
            ctx.fail(path + ".default", "an int parameter's default is a whole number");
    }
    if (states.empty()) ctx.fail(kRoot + ".states", "a controller needs at least one state");
    // State names are settled in a loop of their own, before any transition is resolved, so a
    // transition can name a later state and can't meet an ambiguous name.
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string path = kRoot + ".states[" + std::to_string(i) + "]";
        if (states[i].name.empty()) ctx.fail(path + ".name", "a state needs a name");
        if (findState(states[i].name) != static_cast<int>(i))
            ctx.fail(path + ".name", "a second state named \"" + states[i].name + "\"");
    }
    // Index 0 is valid because an empty state list has already failed. It stands when the file
    // names no default state.
    defaultIndex_ = 0;
    if (!defaultState.empty()) {
        defaultIndex_ = findState(defaultState);
        if (defaultIndex_ < 0)
            ctx.fail(kRoot + ".defaultState", "no state named \"" + defaultState + "\" (states: " + stateNames() + ")");
    }

    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState& s = states[i];
        const std::string path = kRoot + ".states[" + std::to_string(i) + "]";
        s.clip.prepare(ctx, path + ".clip");
        // The negated comparison also catches NaN, for which a plain "speed < 0" would be false.
        // Zero is allowed.
        if (!(s.speed >= 0.f) || !std::isfinite(s.speed)) ctx.fail(path + ".speed", "a state's speed is 0 or more");
        // -1 stays in place when the state names no speed parameter, so it must be tested before
        // it is used as an index.
        s.speedParameterIndex = -1;
        if (!s.speedParameter.empty()) {
            s.speedParameterIndex = findParameter(s.speedParameter);
            if (s.speedParameterIndex < 0 ||
                parameters[static_cast<size_t>(s.speedParameterIndex)].type != AnimatorParameterType::Float)
                ctx.fail(path + ".speedParameter",
                         "no float parameter named \"" + s.speedParameter + "\" (parameters: " + parameterNames() + ")");
        }
        for (size_t t = 0; t < s.transitions.size(); ++t) {
            AnimatorTransition& tr = s.transitions[t];
            const std::string tpath = path + ".transitions[" + std::to_string(t) + "]";
            tr.target = findState(tr.to);
            if (tr.target < 0) ctx.fail(tpath + ".to", "no state named \"" + tr.to + "\" (states: " + stateNames() + ")");
            // With neither, the list of conditions would hold trivially and the transition would
            // be taken as soon as its state was entered.
            if (!tr.hasExitTime && tr.conditions.empty())
                ctx.fail(tpath, "a transition needs conditions, an exit time (\"hasExitTime\": true) or both");
            // The exit time matters only when hasExitTime is set, so it isn't looked at otherwise.
            // Values above 1 are accepted.
            if (tr.hasExitTime && (!(tr.exitTime >= 0.f) || !std::isfinite(tr.exitTime)))
                ctx.fail(tpath + ".exitTime", "an exit time is a normalised time of 0 or more");
            for (size_t c = 0; c < tr.conditions.size(); ++c) {
                AnimatorCondition& cond = tr.conditions[c];
                const std::string cpath = tpath + ".conditions[" + std::to_string(c) + "]";
                cond.parameterIndex = findParameter(cond.parameter);
                if (cond.parameterIndex < 0)
                    ctx.fail(cpath + ".parameter",
                             "no parameter named \"" + cond.parameter + "\" (parameters: " + parameterNames() + ")");
                // The index is known to be 0 or more here. A -1 cast to size_t would become a huge
                // position outside the list.
                const AnimatorParameterType type = parameters[static_cast<size_t>(cond.parameterIndex)].type;
                // The message is picked by the parameter's type, then by the mode. For example,
                // {"parameter": "Pace"} on a float keeps the default trigger mode, fails, and is
                // told to add "mode" and "threshold".
                if (!modeFits(cond.mode, type))
                    ctx.fail(cpath, "\"" + cond.parameter + "\" is a " + typeName(type) + " parameter; " +
                                        (type == AnimatorParameterType::Trigger
                                             ? (cond.mode == AnimatorConditionMode::Greater || cond.mode == AnimatorConditionMode::Less
                                                    ? "\"greater\" and \"less\" compare float parameters (and int ones)"
                                                    : "\"equals\" and \"notEqual\" compare int parameters")
                                             : type == AnimatorParameterType::Float
                                                   ? "a float condition needs \"mode\": \"greater\" or \"less\" and a \"threshold\""
                                                   : "an int condition needs \"mode\": \"greater\", \"less\", \"equals\" or "
                                                     "\"notEqual\" and a \"threshold\""));
                if (type == AnimatorParameterType::Int && std::floor(cond.threshold) != cond.threshold)
                    ctx.fail(cpath + ".threshold", "an int condition's threshold is a whole number");
            }
        }
    }
    prepared_ = true;
}

AnimatorController& loadAnimatorController(const std::string& reference) {
    AnimatorController& controller = assets().dataAsset<AnimatorController>(reference);
    // The ".json" name serves only for error messages. Repeated loads of the same asset return
    // from prepare() at once.
    controller.prepare(normaliseAssetPath(reference) + ".json");
    return controller;
}

void FieldCodec<AnimatorController*>::load(AnimatorController*& v, const Json& j, LoadContext& ctx,
                                           const std::string& path) {
    // An explicit null clears the pointer, which leaves the field without a controller.
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string())
        ctx.fail(path, "expected an animator controller such as \"@animations/Ball\", found " + codec::describe(j));
    const std::string reference = j.get<std::string>();
    // The cast is valid only because the type asked for is the same one, so the two must be
    // changed together.
    auto* controller = static_cast<AnimatorController*>(ctx.asset(std::type_index(typeid(AnimatorController)), reference, path));
    try {
        controller->prepare(normaliseAssetPath(reference) + ".json");
    } catch (const LoadError& e) {
        // The controller's own error names its own file. Failing again through the scene's context
        // adds the place in the scene that refers to it.
        ctx.fail(path, e.what());
    }
    // Assigned last, so a failed load leaves the field as it was.
    v = controller;
}

// The file's key is "default", which is not the member's name. Renaming a key string breaks
// existing files, while renaming a member does not.
void AnimatorParameter::describe(Describe<AnimatorParameter>& d) {
    d.field("name", &AnimatorParameter::name)
        .field("type", &AnimatorParameter::type)
        .field("default", &AnimatorParameter::defaultValue);
}

// parameterIndex is left out because prepare() computes it from the name; the same goes for a
// transition's target and a state's speedParameterIndex.
void AnimatorCondition::describe(Describe<AnimatorCondition>& d) {
    d.field("parameter", &AnimatorCondition::parameter)
        .field("mode", &AnimatorCondition::mode)
        .field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::describe(Describe<AnimatorTransition>& d) {
    d.field("to", &AnimatorTransition::to)
        .field("conditions", &AnimatorTransition::conditions)
        .field("hasExitTime", &AnimatorTransition::hasExitTime)
        .field("exitTime", &AnimatorTransition::exitTime);
}

void AnimatorState::describe(Describe<AnimatorState>& d) {
    d.field("name", &AnimatorState::name)
        .field("clip", &AnimatorState::clip)
        .field("speed", &AnimatorState::speed)
        .field("speedParameter", &AnimatorState::speedParameter)
        .field("loop", &AnimatorState::loop)
        .field("transitions", &AnimatorState::transitions)
        .field("behaviours", &AnimatorState::behaviours);
}

void AnimatorController::describe(Describe<AnimatorController>& d) {
    d.field("parameters", &AnimatorController::parameters)
        .field("defaultState", &AnimatorController::defaultState)
        .field("states", &AnimatorController::states);
}

}  // namespace engine
