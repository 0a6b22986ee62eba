// A mesh on the CPU: triangles with positions, normals and vertex colours. The built-in primitives make
// these; composed models append several parts into one; the renderer uploads them as a Mesh.
//
// Winding: a triangle's front is where cross(b - a, c - a) points (clockwise seen from the front in our
// left-handed world); the renderer culls back faces.
#pragma once

#include "engine/math/Math.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // one per position; computeNormals fills them
    std::vector<Color> colors;      // one per position (sRGB, multiplied by the draw colour); empty: white
    std::vector<std::uint32_t> indices;  // three per triangle; empty: positions are a triangle list

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return (indices.empty() ? positions.size() : indices.size()) / 3; }

    // Appends another mesh moved by transform, its vertices tinted by tint (normals follow the transform).
    void append(const MeshData& other, const Matrix4& transform = Matrix4{1.f}, Color tint = Color::white());

    // Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
    void computeSmoothNormals();
    // Flat normals: every triangle gets its own three vertices carrying the face normal (faceted look,
    // convex hulls). Drops the index list.
    void makeFlat();

    // Centre and radius of a sphere holding every position.
    void boundingSphere(Vector3& centre, float& radius) const;

    // True when the surface has no open border: every edge, matched by position, is crossed by a triangle
    // going the other way (seams with split normals count as joined). Then only front faces can be the
    // nearest surface seen from outside, which lets the shadow pass cull back faces. Degenerate triangles
    // are ignored.
    bool isClosed() const;

    // Empty string when the data is consistent, otherwise what is wrong with it.
    std::string validate() const;
};

}  // namespace engine
