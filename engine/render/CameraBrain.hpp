// The camera brain: sits beside the rendering Camera and, each frame after the game's logic and before
// the render, makes the highest-priority active virtual camera live and blends the camera's position,
// rotation and field of view to it over the live camera's blend time.
//
// While no virtual camera is active the brain leaves the camera alone: its pose and field of view stay
// exactly what the scene authored (or what code set). When the last virtual camera goes, the camera
// blends back to the pose it had when it was first taken over, with the blend of the camera that left,
// and ends on that pose (the position and field of view exactly, the rotation to its last bit).
//
// Each change of the live camera writes one trace line {"type": "camera", "name": NAME}: the live virtual
// camera's object name, or the brain's own object name when the camera goes back to its own view.
#pragma once

#include "engine/render/VirtualCamera.hpp"

namespace engine {

class Camera;

class CameraBrain : public Component {
public:
    // The live virtual camera, or nullptr while the camera shows (or returns to) its own view.
    VirtualCamera* liveCamera() const { return live_.get(); }
    // Whether a blend is under way (to a virtual camera or back to the own view).
    bool blending() const { return controlling_ && elapsed_ < duration_; }

    void lateUpdate() override;

    static void describe(Describe<CameraBrain>& d);

private:
    CameraPose current(const Camera& camera) const;
    CameraPose ownPose() const;
    void apply(Camera& camera, const CameraPose& pose);

    Ref<VirtualCamera> live_;
    bool hadLive_ = false;  // live_ was set to a camera (it may have been destroyed since)
    // Set while the brain drives the camera; the own pose below is what it returns to.
    bool controlling_ = false;
    Vector3 ownLocalPosition_{0.f};
    Quaternion ownLocalRotation_ = identityRotation();
    float ownFieldOfView_ = 60.f;

    CameraPose from_;
    float elapsed_ = 0.f;
    float duration_ = 0.f;
    Ease curve_ = Ease::Linear;
};

}  // namespace engine
