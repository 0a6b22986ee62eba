#include "game/props/LookAtCamera.hpp"

namespace Quorvik {

void LookAtCamera::onEnable() {
    if (_found) return;
    _found = true;
    targetCamera = engine::Camera::main();
}

void LookAtCamera::update() {
    // A camera made after this label (or the old one gone) is picked up again.
    if (!targetCamera) targetCamera = engine::Camera::main();
    if (!targetCamera) return;
    transform().setRotation(targetCamera->transform().rotation());
}

}  // namespace Quorvik
