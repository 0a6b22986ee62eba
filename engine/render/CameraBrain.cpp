#include "engine/render/CameraBrain.hpp"

#include "engine/platform/Trace.hpp"
#include "engine/render/SceneComponents.hpp"

#include <glm/gtc/quaternion.hpp>

namespace engine {

void CameraBrain::describe(Describe<CameraBrain>&) {}

CameraPose CameraBrain::current(const Camera& camera) const {
    return {transform().position(), transform().rotation(), camera.fieldOfView};
}

// The pose the camera had before the brain took it over, in the world as its parent stands now.
CameraPose CameraBrain::ownPose() const {
    CameraPose p{ownLocalPosition_, ownLocalRotation_, ownFieldOfView_};
    if (const Transform* parent = transform().parent()) {
        p.position = parent->transformPoint(ownLocalPosition_);
        p.rotation = parent->rotation() * ownLocalRotation_;
    }
    return p;
}

void CameraBrain::apply(Camera& camera, const CameraPose& pose) {
    transform().setPositionAndRotation(pose.position, pose.rotation);
    camera.fieldOfView = pose.fieldOfView;
}

void CameraBrain::lateUpdate() {
    Camera* camera = object().getComponent<Camera>();
    if (!camera) return;

    VirtualCamera* best = VirtualCamera::highestPriority();
    VirtualCamera* live = live_.get();
    if (best != live || (hadLive_ && !live)) {
        if (!controlling_) {
            // Taking the camera over: remember the view to come back to, exactly as it is.
            ownLocalPosition_ = transform().localPosition();
            ownLocalRotation_ = transform().localRotation();
            ownFieldOfView_ = camera->fieldOfView;
            controlling_ = true;
        }
        // A new blend starts from wherever the camera is now, even in the middle of another one.
        from_ = current(*camera);
        elapsed_ = 0.f;
        if (best) {
            // Going back to the own view reuses the blend of the camera that was live.
            duration_ = best->blendTime;
            curve_ = best->blendCurve;
        }
        live_ = best;
        hadLive_ = best != nullptr;
        trace("camera", {{"name", best ? best->object().name : object().name}});
    }
    if (!controlling_) return;

    elapsed_ += time().realDeltaTime();
    const float t = duration_ > 0.f ? easeAt(curve_, elapsed_ / duration_) : 1.f;
    if (!live_ && elapsed_ >= duration_) {
        // Home again: the own pose as it was (the transform renormalises the rotation, a last-bit
        // difference at most), and the brain lets go.
        transform().setLocalPosition(ownLocalPosition_);
        transform().setLocalRotation(ownLocalRotation_);
        camera->fieldOfView = ownFieldOfView_;
        controlling_ = false;
        return;
    }
    const CameraPose to = live_ ? live_->pose() : ownPose();
    if (elapsed_ >= duration_) {
        apply(*camera, to);
        return;
    }
    CameraPose blended;
    blended.position = glm::mix(from_.position, to.position, t);
    blended.rotation = glm::normalize(glm::slerp(from_.rotation, to.rotation, t));
    blended.fieldOfView = from_.fieldOfView + (to.fieldOfView - from_.fieldOfView) * t;
    apply(*camera, blended);
}

}  // namespace engine
