// State behaviours: small objects attached to a state of an animator controller, told when an animator
// enters and leaves that state.
//
//   struct RandomBlend : engine::StateBehaviour {
//       std::string parameter;
//       float min = 0.f, max = 1.f;
//       void onStateEnter(engine::Animator& a) override { a.setFloat(parameter, engine::random().range(min, max)); }
//       static void describe(engine::Describe<RandomBlend>& d) {
//           d.field("parameter", &RandomBlend::parameter).field("min", &RandomBlend::min).field("max", &RandomBlend::max);
//       }
//   };
//   engine::registerStateBehaviour<RandomBlend>("RandomBlend");
//
// and in the controller file: "behaviours": [{"type": "RandomBlend", "parameter": "Blend", "max": 2}].
//
// The controller holds the behaviours as read from the file; every animator playing it works on its own
// copies (copied field by field through the type registry), so a behaviour may keep per-animator state.
#pragma once

#include "engine/anim/AnimationRegistry.hpp"
#include "engine/scene/Codecs.hpp"

#include <concepts>
#include <memory>
#include <string>

namespace engine {

class Animator;

class StateBehaviour {
public:
    StateBehaviour() = default;
    StateBehaviour(const StateBehaviour&) = delete;
    StateBehaviour& operator=(const StateBehaviour&) = delete;
    virtual ~StateBehaviour() = default;

    // After the animator entered the state, before the events at the start of its clip.
    virtual void onStateEnter(Animator&) {}
    // After the events at the clip's end (when the state is left there), before the next state is entered.
    virtual void onStateExit(Animator&) {}
};

// Registers a behaviour type under the name controller files give it (as a record of the type registry;
// its describe(), if any, lists its fields).
template <class T>
    requires std::derived_from<T, StateBehaviour> && std::default_initializable<T>
void registerStateBehaviour(std::string name) {
    types().record<T>(std::move(name));
    AnimationRegistry::BehaviourType casts;
    casts.fromRecord = [](std::shared_ptr<void> record) {
        T* typed = static_cast<T*>(record.get());
        return std::shared_ptr<StateBehaviour>(std::move(record), typed);
    };
    // Only called on behaviours whose dynamic type is T (found by their typeid).
    casts.asRecord = [](StateBehaviour& behaviour) -> void* { return static_cast<T*>(&behaviour); };
    animationRegistry().addBehaviourType(std::type_index(typeid(T)), casts);
}

// A copy of a registered behaviour with every described field copied. Throws std::logic_error for an
// unregistered type.
std::shared_ptr<StateBehaviour> cloneStateBehaviour(StateBehaviour& behaviour);

// {"type": "RandomBlend", ...fields}
template <>
struct FieldCodec<std::shared_ptr<StateBehaviour>> {
    static void load(std::shared_ptr<StateBehaviour>& v, const Json& j, LoadContext& ctx, const std::string& path);
    static void copy(std::shared_ptr<StateBehaviour>& t, const std::shared_ptr<StateBehaviour>& s, CloneContext&) { t = s; }
};

}  // namespace engine
