/*
 * Switches off the MeshRenderer on its own object; without one, nothing happens.
 */
#include "game/props/MeshHider.hpp"

#include "engine/render/SceneRender.hpp"

namespace Quorvik {

void MeshHider::awake() {
    if (auto* renderer = object().getComponent<engine::MeshRenderer>()) renderer->setEnabled(false);
}

}  // namespace Quorvik
