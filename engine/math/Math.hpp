// The engine's value types and the rotation conventions every layer shares.
//
// World axes: y up, +z forward, +x right (a left-handed frame). Euler angles are degrees, applied z
// first, then x, then y; angles read back lie in 0..360. Quaternion maths itself does not care about
// handedness, so glm's quaternions serve unchanged.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;

    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

inline constexpr Vector3 kGravity{0.f, -9.81f, 0.f};
inline constexpr Vector3 kUp{0.f, 1.f, 0.f};
inline constexpr Vector3 kForward{0.f, 0.f, 1.f};
inline constexpr Vector3 kRight{1.f, 0.f, 0.f};
inline constexpr float kPi = 3.1415927f;
inline constexpr float kDegToRad = kPi / 180.f;
inline constexpr float kRadToDeg = 180.f / kPi;

inline Quaternion identityRotation() { return Quaternion{1.f, 0.f, 0.f, 0.f}; }

// Rotation from Euler angles in degrees: roll about z first, then pitch about x, then yaw about y.
Quaternion euler(Vector3 degrees);
inline Quaternion euler(float pitch, float yaw, float roll) { return euler(Vector3{pitch, yaw, roll}); }

// Euler angles (pitch, yaw, roll) in degrees, each in 0..360, such that euler(eulerAngles(q)) == q.
Vector3 eulerAngles(Quaternion rotation);

// The rotation that puts +z along forward and +y as near to up as possible. A zero forward gives identity.
Quaternion lookRotation(Vector3 forward, Vector3 up = kUp);

// Normalised linear interpolation between two rotations, t clamped to 0..1, along the shorter arc.
Quaternion nlerp(Quaternion from, Quaternion to, float t);

// Approximate vector equality: squared distance below 1e-10.
inline bool approxEqual(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

inline bool isFinite(float v) { return std::isfinite(v); }
inline bool isFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool isFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Model matrix of a translation, rotation and scale.
Matrix4 trs(Vector3 position, Quaternion rotation, Vector3 scale);

inline float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

std::string toString(Vector3 v);

}  // namespace engine
