#include "engine/math/Math.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>

namespace engine {

Quaternion euler(Vector3 degrees) {
    const Vector3 r = degrees * kDegToRad;
    const Quaternion qx = glm::angleAxis(r.x, kRight);
    const Quaternion qy = glm::angleAxis(r.y, kUp);
    const Quaternion qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

namespace {
float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0.f) d += 360.f;
    if (d >= 360.f) d -= 360.f;
    return d;
}
}  // namespace

Vector3 eulerAngles(Quaternion rotation) {
    // For R = Ry * Rx * Rz: R[row1][col2] = -sin(pitch); yaw and roll follow from the other entries.
    // glm stores matrices by column: m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinPitch = glm::clamp(-m[2][1], -1.f, 1.f);
    const float pitch = std::asin(sinPitch);
    float yaw = 0.f;
    float roll = 0.f;
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(pitch * kRadToDeg), wrap360(yaw * kRadToDeg), wrap360(roll * kRadToDeg)};
}

Quaternion lookRotation(Vector3 forward, Vector3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return identityRotation();
    const Vector3 z = glm::normalize(forward);
    Vector3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Forward parallel to up: any perpendicular right axis will do; pick a stable one.
        x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kForward, z);
    }
    x = glm::normalize(x);
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quaternion nlerp(Quaternion from, Quaternion to, float t) {
    t = clamp01(t);
    if (glm::dot(from, to) < 0.f) to = -to;
    return glm::normalize(Quaternion{from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                                     from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
}

Matrix4 trs(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.f);
    return m;
}

std::string toString(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return buf;
}

}  // namespace engine
