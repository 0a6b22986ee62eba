// Inside the renderer: the GLSL sources. Each is written in the common subset of GLSL 3.30 core and
// GLSL ES 3.00 and carries no version line (GlProgram adds it).
#pragma once

#include <string_view>

namespace engine::render_detail::shaders {

// Instanced meshes with the soft diffuse, specular and rim shading and the shadow lookup.
extern const std::string_view kLitVertex;
extern const std::string_view kLitFragment;
// Depth-only pass from the light.
extern const std::string_view kShadowVertex;
extern const std::string_view kShadowFragment;
// The sky grid, coloured per vertex on the CPU: the cheapest shader there is, for the many pixels it covers.
extern const std::string_view kSkyVertex;
extern const std::string_view kSkyFragment;
// Quads for everything flat: ribbons, particles, 3D text and the UI (modes: solid, rounded rect, SDF text,
// soft round sprite).
extern const std::string_view kOverlayVertex;
extern const std::string_view kOverlayFragment;

// Outlines: grown hulls of meshes in one unlit colour, with the distance fog.
extern const std::string_view kOutlineVertex;
extern const std::string_view kOutlineFragment;

}  // namespace engine::render_detail::shaders
