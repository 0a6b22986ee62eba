// The built-in meshes, made in code. Each is centred on the origin:
//   Box       1 x 1 x 1.
//   Sphere    diameter 1 (radius 0.5).
//   Cylinder  diameter 1, height 2 along y (y from -1 to 1), flat caps.
//   Capsule   diameter 1, height 2 along y including the round ends (as a capsule collider of radius 0.5, height 2).
//   Torus     the hoop ring: lies in the xz plane around the y axis, ring radius 0.5 (to the tube's centre
//             line), tube radius 0.1. makeTorus gives other proportions.
//   Plane     1 x 1 in the xz plane, facing +y (single-sided).
//   Quad      1 x 1 in the xy plane, facing -z (towards a camera that looks along +z; single-sided).
//   Cone      base diameter 1 at y = -0.5, apex at y = +0.5.
#pragma once

#include "engine/render/MeshData.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class BuiltinMesh { Box, Sphere, Cylinder, Capsule, Torus, Plane, Quad, Cone };
inline constexpr int kBuiltinMeshCount = 8;

// "Box" (also "Cube"), "Sphere", "Cylinder", "Capsule", "Torus", "Plane", "Quad", "Cone"; case-sensitive.
std::optional<BuiltinMesh> builtinMeshFromName(std::string_view name);
std::string_view builtinMeshName(BuiltinMesh mesh);

MeshData makeBuiltinMesh(BuiltinMesh mesh);
// The same mesh at falling detail (1 to 3 levels, the first is makeBuiltinMesh's): curved shapes get
// coarser levels that the renderer uses when they are small on screen and for the shadow map.
std::vector<MeshData> makeBuiltinMeshLevels(BuiltinMesh mesh);
std::vector<MeshData> makeTorusLevels(float majorRadius, float minorRadius);

MeshData makeBox(Vector3 size = Vector3{1.f});
MeshData makeSphere(float radius = 0.5f, int segments = 28, int rings = 16);
MeshData makeCylinder(float radius = 0.5f, float height = 2.f, int segments = 28);
MeshData makeCapsule(float radius = 0.5f, float height = 2.f, int segments = 28, int rings = 16);
MeshData makeTorus(float majorRadius = 0.5f, float minorRadius = 0.1f, int segments = 40, int sides = 16);
MeshData makePlane(Vector2 size = Vector2{1.f});
MeshData makeQuad(Vector2 size = Vector2{1.f});
MeshData makeCone(float radius = 0.5f, float height = 1.f, int segments = 28);

}  // namespace engine
