// Conversions between the engine's maths types and Bullet's (inside the physics folder only).
#pragma once

#include "engine/math/Math.hpp"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine::detail {

// Copies vectors, rotations and poses between glm and Bullet component by component, with no
// change of axes or units.
inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(Vector3 p, Quaternion q) { return btTransform(toBt(q), toBt(p)); }
inline Vector3 toEngine(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// This constructor takes w first, whereas btQuaternion takes it last.
inline Quaternion toEngine(const btQuaternion& q) { return Quaternion{q.w(), q.x(), q.y(), q.z()}; }

using engine::isFinite;
// Without the using-declaration above, the overloads here would hide the engine's own isFinite
// from unqualified calls in this namespace.
inline bool isFinite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
// One NaN or infinity in the origin or a basis row fails the whole pose.
inline bool isFinite(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    return isFinite(t.getOrigin()) && isFinite(b[0]) && isFinite(b[1]) && isFinite(b[2]);
}

}  // namespace engine::detail
