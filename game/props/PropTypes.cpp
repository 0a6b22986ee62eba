/*
 * Ties the C++ classes of the props to the text names that scene data uses, in one function that
 * fills the engine's shared type registry. Three kinds are entered: components that sit on
 * objects, plain records that are held in lists inside other types, and state behaviours that
 * belong to animator states.
 */
#include "game/props/PropTypes.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/props/CameraFollow.hpp"
#include "game/props/ColliderRigidbodyPair.hpp"
#include "game/props/DebugOnly.hpp"
#include "game/props/DestroyParticles.hpp"
#include "game/props/ExampleUseof_MeshColliderPeMaterial.hpp"
#include "game/props/LookAtCamera.hpp"
#include "game/props/MeshHider.hpp"
#include "game/props/RagdollController.hpp"
#include "game/props/RandomFloats.hpp"
#include "game/props/RandomInts.hpp"
#include "game/props/RotateScript.hpp"
#include "game/props/Screenshot.hpp"
#include "game/props/SliderValueToText.hpp"
#include "game/props/Stickman.hpp"
#include "game/props/StickmanKnockdown.hpp"
#include "game/props/TMPSizeProtector.hpp"
#include "game/props/TriggerSender.hpp"

namespace Quorvik {

// The strings are the contract with saved scenes: changing one breaks the files that use it, while
// a C++ class can be renamed if its string stays.
void registerPropTypes() {
    auto& t = engine::types();
    // Ragdoll figures.
    t.record<ColliderRigidbodyPair>("ColliderRigidbodyPair");
    t.component<RagdollController>("RagdollController");
    t.component<Stickman>("Stickman");
    t.component<StickmanKnockdown>("StickmanKnockdown");
    // Small scene behaviours.
    t.component<RotateScript>("RotateScript");
    t.component<LookAtCamera>("LookAtCamera");
    t.component<CameraFollow>("CameraFollow");
    t.component<TMPSizeProtector>("TMPSizeProtector");
    t.component<SliderValueToText>("SliderValueToText");
    t.component<DestroyParticles>("DestroyParticles");
    t.component<DebugOnly>("DebugOnly");
    t.component<Screenshot>("Screenshot");
    t.component<TriggerSender>("TriggerSender");
    t.component<MeshHider>("MeshHider");
    t.component<ExampleUseof_MeshColliderPeMaterial>("ExampleUseof_MeshColliderPeMaterial");
    // Animator state behaviours: idle variations.
    t.record<RandomFloatUnit>("RandomFloatUnit");
    // RandomInts holds a list of these, as RandomFloats does of RandomFloatUnit.
    t.record<RandomIntUnit>("RandomIntUnit");
    // These two derive from StateBehaviour, not Component, so they are registered through a call
    // of their own.
    engine::registerStateBehaviour<RandomFloats>("RandomFloats");
    engine::registerStateBehaviour<RandomInts>("RandomInts");
}

}  // namespace Quorvik
