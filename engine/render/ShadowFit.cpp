/*
 * Fits an orthographic light projection around the part of the scene that the camera sees and that
 * can show shadows. It moves the corners of the view volume and the bounding spheres into light
 * space, intersects the two boxes sideways, and takes the depth range separately. Each early
 * return hands back a default ShadowFit with active false, which callers must check before using
 * the matrices.
 */
#include "engine/render/ShadowFit.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::render_detail {

ShadowFit fitShadow(const FrameCamera& camera, float aspect, const FrameLight& light,
                    std::span<const BoundingSphere> casters, std::span<const BoundingSphere> receivers, int mapSize) {
    ShadowFit fit;
    if (casters.empty() || light.shadowStrength <= 0.f || mapSize <= 0) return fit;
    const float lengthSq = glm::dot(light.direction, light.direction);
    if (lengthSq < 1e-12f) return fit;
    const Vector3 direction = light.direction / std::sqrt(lengthSq);
    // A light pointing almost straight up or down is nearly parallel to kUp, which would leave
    // lookAt without a usable sideways axis.
    const Vector3 up = std::abs(direction.y) > 0.99f ? kForward : kUp;
    const Matrix4 lightView = glm::lookAtLH(Vector3{0.f}, direction, up);
    auto toLight = [&](Vector3 p) { return Vector3(lightView * glm::vec4(p, 1.f)); };

    constexpr float kInf = std::numeric_limits<float>::max();
    Vector3 viewMin{kInf};
    Vector3 viewMax{-kInf};
    {
        const Vector3 forward = camera.rotation * kForward;
        const Vector3 right = camera.rotation * kRight;
        const Vector3 cameraUp = camera.rotation * kUp;
        const float tanY = std::tan(0.5f * camera.fovY * kDegToRad);
        const float tanX = tanY * aspect;
        const float distances[2] = {camera.nearPlane, std::min(camera.farPlane, light.shadowDistance)};
        for (float d : distances) {
            for (int sx = -1; sx <= 1; sx += 2) {
                for (int sy = -1; sy <= 1; sy += 2) {
                    const Vector3 corner = camera.position + forward * d + right * (float(sx) * d * tanX) +
                                           cameraUp * (float(sy) * d * tanY);
                    const Vector3 p = toLight(corner);
                    viewMin = glm::min(viewMin, p);
                    viewMax = glm::max(viewMax, p);
                }
            }
        }
    }
    Vector3 sceneMin{kInf};
    Vector3 sceneMax{-kInf};
    auto grow = [&](const BoundingSphere& s) {
        const Vector3 c = toLight(s.centre);
        sceneMin = glm::min(sceneMin, c - s.radius);
        sceneMax = glm::max(sceneMax, c + s.radius);
    };
    for (const BoundingSphere& s : receivers) grow(s);
    for (const BoundingSphere& s : casters) grow(s);
    // The near plane comes from the casters alone, not the view box, so an object between the
    // light and the view still casts into it.
    float casterNear = kInf;
    for (const BoundingSphere& s : casters) casterNear = std::min(casterNear, toLight(s.centre).z - s.radius);

    Vector2 lo{std::max(viewMin.x, sceneMin.x), std::max(viewMin.y, sceneMin.y)};
    Vector2 hi{std::min(viewMax.x, sceneMax.x), std::min(viewMax.y, sceneMax.y)};
    if (lo.x >= hi.x || lo.y >= hi.y) return fit;

    // Snap the box to whole texels so that edges do not crawl while the camera moves.
    const float texel = std::max(hi.x - lo.x, hi.y - lo.y) / float(mapSize);
    const float side = texel * float(mapSize);
    lo = glm::floor(lo / texel) * texel;
    // Flooring lo can move it down by almost a texel, so one more is added to keep the far edge
    // covered. With a texel of 0.01 and a side of 10.24, lo 3.456 becomes 3.45 and hi 13.70, still
    // past the old 13.696.
    hi = lo + Vector2{side + texel};
    const float zNear = casterNear - 0.5f;
    const float zFar = std::min(sceneMax.z, viewMax.z) + 0.5f;
    if (zNear >= zFar) return fit;

    fit.active = true;
    fit.lightViewProj = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, zNear, zFar) * lightView;
    // Maps clip coordinates from -1..1 to 0..1 on all three axes, depth included.
    const Matrix4 bias = glm::translate(Matrix4{1.f}, Vector3{0.5f}) * glm::scale(Matrix4{1.f}, Vector3{0.5f});
    fit.shadowMatrix = bias * fit.lightViewProj;
    fit.texelWorldSize = (hi.x - lo.x) / float(mapSize);
    return fit;
}

}  // namespace engine::render_detail
