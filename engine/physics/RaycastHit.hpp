// The closest thing a ray met.
#pragma once

#include "engine/math/Math.hpp"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};  // the surface's outward normal at the point
    Collider* collider = nullptr;
    float distance = 0.f;  // from the ray's origin

    Rigidbody* rigidbody() const;
};

}  // namespace engine
