// What a collision callback is told: the other collider, the touching points and how fast the two
// objects met.
#pragma once

#include "engine/math/Math.hpp"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vector3 point{0.f};
    Vector3 normal{0.f};    // unit, pointing from the other collider toward this one
    float separation = 0.f;  // negative while the surfaces overlap
};

// Handed to onCollisionEnter/Stay/Exit. It lives only for the call: copy what you keep.
struct Collision {
    Collider* collider = nullptr;        // the other collider
    std::vector<ContactPoint> contacts;  // empty in onCollisionExit
    // This object's velocity minus the other's, as they were before the step's impulses: on the
    // first contact it is the speed of impact, whatever the bounce made of it.
    Vector3 relativeVelocity{0.f};

    Rigidbody* otherRigidbody = nullptr;  // the body the other collider moved with in this step

    Rigidbody* rigidbody() const { return otherRigidbody; }  // nullptr for a static collider
    SceneObject& object() const;                              // the other collider's object
    Transform& transform() const;
};

}  // namespace engine
