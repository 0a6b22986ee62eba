// One part of a ragdoll figure: its collider and body (on the same object) and its rest pose.
#pragma once

#include "engine/physics/Physics.hpp"
#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

struct ColliderRigidbodyPair {
    engine::Ref<engine::Collider> Collider;
    engine::Ref<engine::Rigidbody> Rigidbody;
    engine::Vector3 StartPosition{0.f};                            // local position in the rest pose
    engine::Quaternion StartRotation{1.f, 0.f, 0.f, 0.f};          // local rotation in the rest pose

    static void describe(engine::Describe<ColliderRigidbodyPair>& d) {
        d.field("Collider", &ColliderRigidbodyPair::Collider)
            .field("Rigidbody", &ColliderRigidbodyPair::Rigidbody)
            .field("StartPosition", &ColliderRigidbodyPair::StartPosition)
            .field("StartRotation", &ColliderRigidbodyPair::StartRotation);
    }
};

}  // namespace Quorvik
