// Virtual cameras: views a level authors (a win view, a close-up) that the rendering camera can take
// over. A virtual camera does not draw; the CameraBrain on the rendering camera makes the one with the
// highest priority live and blends to it.
//
//   {"name": "Win View", "position": [2, 5, -4],
//    "components": [{"type": "VirtualCamera", "priority": 20, "lookAt": "Focus", "fieldOfView": 55,
//                    "blendTime": 1.2, "blendCurve": "InOutCubic"}]}
#pragma once

#include "engine/anim/Easing.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace engine {

// Where a camera is and how wide it sees: what a brain blends between.
struct CameraPose {
    Vector3 position{0.f};
    Quaternion rotation = identityRotation();
    float fieldOfView = 60.f;
};

class VirtualCamera : public Component {
public:
    // Among the active ones, the highest is live; on a tie the one switched on last.
    int priority = 10;
    // The view turns to face this point each frame (empty: the object's own rotation).
    Ref<Transform> lookAt;
    // The view sits at follow's position plus followOffset, in world axes (empty: the object's own position).
    Ref<Transform> follow;
    Vector3 followOffset{0.f};
    float fieldOfView = 60.f;  // vertical, degrees
    // How long the brain takes to blend to this view when it goes live (real seconds), and how.
    float blendTime = 1.f;
    Ease blendCurve = Ease::InOutCubic;

    int getPriority() const { return priority; }
    void setPriority(int value) { priority = value; }
    Transform* getLookAt() const { return lookAt.get(); }
    void setLookAt(Ref<Transform> target) { lookAt = std::move(target); }

    // The view this camera asks for now.
    CameraPose pose() const;

    // Grows each time a virtual camera is switched on; breaks priority ties.
    unsigned long activationOrder() const { return activation_; }

    // Every virtual camera of the loaded scenes whose object is active (in scene order).
    static std::vector<VirtualCamera*> findAll();
    // The live choice: the highest priority among the active and enabled ones, the latest switched on
    // among equals; nullptr when none is active.
    static VirtualCamera* highestPriority();

    void onEnable() override;
    void onDisable() override;
    ~VirtualCamera() override;

    static void describe(Describe<VirtualCamera>& d);

private:
    unsigned long activation_ = 0;
};

}  // namespace engine
