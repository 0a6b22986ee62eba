// An axis-aligned box in world space.
#pragma once

#include "engine/math/Math.hpp"

namespace engine {

// Stores a centre and half sizes, so contains and intersects need one distance comparison per
// axis; touching faces count as inside.
struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};  // half the size

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.f; }
    bool contains(Vector3 p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool intersects(const Bounds& o) const {
        const Vector3 d = glm::abs(o.center - center);
        const Vector3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // Corners (0,0,0) and (4,2,2) give centre (2,1,1) and extents (2,1,1). Keep lo <= hi on each
    // axis: a negative extent makes contains false.
    static Bounds fromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

}  // namespace engine
