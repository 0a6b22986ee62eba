/*
 * Computes the view each virtual camera asks for and picks the one that should be live. Cameras
 * enter a shared list when enabled and leave it when disabled or destroyed, and the choice reads
 * only that list.
 */
#include "engine/render/VirtualCamera.hpp"

#include "engine/anim/EaseNames.hpp"

#include <algorithm>
#include <string>

namespace engine {

namespace {
// The switched-on virtual cameras, kept by their own enable and disable steps so that the brain's
// per-frame choice walks a handful of cameras instead of every object of the scene.
std::vector<VirtualCamera*>& switchedOn() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}
unsigned long nextActivation = 0;
}  // namespace

void VirtualCamera::describe(Describe<VirtualCamera>& d) {
    d.field("priority", &VirtualCamera::priority)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("follow", &VirtualCamera::follow)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("fieldOfView", &VirtualCamera::fieldOfView)
        .field("blendTime", &VirtualCamera::blendTime)
        .field("blendCurve", &VirtualCamera::blendCurve);
}

CameraPose VirtualCamera::pose() const {
    CameraPose p;
    p.position = follow ? follow->position() + followOffset : transform().position();
    p.rotation = transform().rotation();
    if (lookAt) {
        const Vector3 toTarget = lookAt->position() - p.position;
        // A target at the camera's own position gives no direction to look in, so the object's
        // rotation is kept.
        if (glm::dot(toTarget, toTarget) > 1e-10f) p.rotation = lookRotation(toTarget, kUp);
    }
    p.fieldOfView = fieldOfView;
    return p;
}

std::vector<VirtualCamera*> VirtualCamera::findAll() { return scenes().findObjectsOfType<VirtualCamera>(); }

VirtualCamera* VirtualCamera::highestPriority() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : switchedOn()) {
        if (!c->isActiveAndEnabled() || c->isDestroyed()) continue;
        // Of two cameras at priority 10 with activations 3 and 5, the second wins.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activation_ > best->activation_))
            best = c;
    }
    return best;
}

void VirtualCamera::onEnable() {
    // Enabling again renews the number even if the camera is already listed, so it wins ties.
    activation_ = ++nextActivation;
    auto& list = switchedOn();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void VirtualCamera::onDisable() { std::erase(switchedOn(), this); }

// The list holds raw pointers, so a destroyed camera must not stay in it.
VirtualCamera::~VirtualCamera() { std::erase(switchedOn(), this); }

}  // namespace engine
