/*
 * Enters the animation records and the Animator component in the type registry, once however often
 * it is called.
 */
#include "engine/anim/Anim.hpp"

namespace engine {

void registerAnimTypes() {
    if (types().find(std::type_index(typeid(Animator)))) return;  // once is enough
    types().record<AnimationCurve>("AnimationCurve");
    types().record<AnimationEvent>("AnimationEvent");
    types().record<AnimationClip>("AnimationClip");
    types().record<AnimatorParameter>("AnimatorParameter");
    types().record<AnimatorCondition>("AnimatorCondition");
    types().record<AnimatorTransition>("AnimatorTransition");
    types().record<AnimatorState>("AnimatorState");
    types().record<AnimatorController>("AnimatorController");
    // Kept last: the check at the top takes a registered Animator to mean that the records are in
    // too.
    types().component<Animator>("Animator");
}

}  // namespace engine
