// Inside the renderer: where the directional light's shadow map looks. The map covers what the camera
// sees up to the shadow distance, cut down to the boxes of the scene's draws so that a small scene gets
// all the texels; its depth range reaches back to every shadow caster, even those outside the view.
#pragma once

#include "engine/math/Math.hpp"
#include "engine/render/RenderFrame.hpp"

#include <span>

namespace engine::render_detail {

struct BoundingSphere {
    Vector3 centre{0.f};
    float radius = 0.f;
};

struct ShadowFit {
    bool active = false;       // false: nothing casts a shadow into the view
    Matrix4 lightViewProj{1.f};
    Matrix4 shadowMatrix{1.f};  // world to shadow-map texture coordinates and depth, all 0..1
    float texelWorldSize = 0.f;
};

ShadowFit fitShadow(const FrameCamera& camera, float aspect, const FrameLight& light,
                    std::span<const BoundingSphere> casters, std::span<const BoundingSphere> receivers, int mapSize);

}  // namespace engine::render_detail
