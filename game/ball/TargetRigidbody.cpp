/*
 * Binds the scene fields of a chain link and hides its marker mesh on waking.
 */
#include "game/ball/TargetRigidbody.hpp"

#include "engine/render/SceneRender.hpp"

namespace Quorvik {

void TargetRigidbody::describe(engine::Describe<TargetRigidbody>& d) {
    d.field("Target", &TargetRigidbody::Target)
        .field("NextTarget", &TargetRigidbody::NextTarget)
        .field("Angle", &TargetRigidbody::Angle)
        .field("Debug", &TargetRigidbody::Debug)
        .field("IgnoreIncount", &TargetRigidbody::IgnoreIncount);
}

void TargetRigidbody::awake() {
    if (Debug) return;
    // Only the renderer is switched off: the object stays active, and one without a mesh needs
    // nothing.
    if (engine::MeshRenderer* mesh = object().getComponent<engine::MeshRenderer>()) mesh->setEnabled(false);
}

}  // namespace Quorvik
