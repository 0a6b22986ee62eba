// engine/anim: animating values over game time.
//   - Tweens move one value through a getter and a setter with an easing curve (Tween.hpp).
//   - Animators play animator controllers (data assets in assets/animations/) on scene objects: states
//     with clips that key transform and registered component properties, transitions driven by triggers,
//     float parameters and exit times, animation events that call component methods, and state
//     behaviours told of state entry and exit (Animator.hpp, AnimatorController.hpp, AnimationClip.hpp).
//   - Curves map a value to another through keys (Curve.hpp), e.g. a speed to a volume.
//   - Other modules make their component properties and methods reachable from clips through
//     registerAnimatedProperty and registerAnimationEvent (AnimationRegistry.hpp).
#pragma once

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimationRegistry.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/Curve.hpp"
#include "engine/anim/EaseNames.hpp"
#include "engine/anim/Easing.hpp"
#include "engine/anim/StateBehaviour.hpp"
#include "engine/anim/Tween.hpp"

namespace engine {

// Registers the Animator component and the controller's data types with the type registry. Call once at
// start-up, before any scene or controller is read (calling again does nothing).
void registerAnimTypes();

}  // namespace engine
