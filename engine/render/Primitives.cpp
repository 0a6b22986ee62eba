/*
 * Builds indexed triangle meshes with a normal per vertex for the built-in shapes, and looks them
 * up by name or enum value. Curved shapes describe their surface as a function of u and v that
 * addGrid samples, flat ends come from addDisc, and the box, plane and quad place their corners
 * directly. The helpers append to one MeshData, so a shape can be put together from several parts.
 * Winding isn't tracked along the way: each shape maker ends with orientToNormals, which needs the
 * finished positions, normals and indices.
 */
#include "engine/render/Primitives.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Must keep the order of BuiltinMesh: builtinMeshFromName casts a position in this table to the
// enum, and builtinMeshName indexes it by the enum's value.
constexpr std::array<std::string_view, kBuiltinMeshCount> kNames{"Box",   "Sphere", "Cylinder", "Capsule",
                                                                 "Torus", "Plane",  "Quad",     "Cone"};

// Positions and normals grow together, so the returned index is good for both.
std::uint32_t addVertex(MeshData& mesh, Vector3 position, Vector3 normal) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    return std::uint32_t(mesh.positions.size() - 1);
}

void addTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Two triangles over the quad a-b-c-d (in order around it).
void addQuad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    addTriangle(mesh, a, b, c);
    addTriangle(mesh, a, c, d);
}

// Generators lay triangles out by parameter order; this turns each one so that its front faces where
// its vertex normals point, whatever order the parameters ran in.
void orientToNormals(MeshData& mesh) {
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t];
        const std::uint32_t b = mesh.indices[t + 1];
        const std::uint32_t c = mesh.indices[t + 2];
        // The cross product points to the side from which a, b, c run counter-clockwise. Against
        // the sum of the three normals, a negative dot product means the triangle faces backwards,
        // and swapping two corners turns it. A triangle of zero area gives 0 and is left as it is.
        const Vector3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        const Vector3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        if (glm::dot(face, n) < 0.f) std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    }
}

// A grid of (columns + 1) x (rows + 1) vertices from a parametric surface, u and v in 0..1.
template <class Surface>
void addGrid(MeshData& mesh, int columns, int rows, Surface surface) {
    // Indices are counted from here, so a grid can be added to a mesh that already has vertices,
    // as the capsule's second cap is.
    const auto first = std::uint32_t(mesh.positions.size());
    for (int row = 0; row <= rows; ++row) {
        // Both ends are included, so on a closed surface the columns at u = 0 and u = 1 lie in the
        // same place as separate vertices. The quads therefore need no wrap-around.
        for (int column = 0; column <= columns; ++column) {
            Vector3 position;
            Vector3 normal;
            surface(float(column) / float(columns), float(row) / float(rows), position, normal);
            addVertex(mesh, position, normal);
        }
    }
    const auto stride = std::uint32_t(columns + 1);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // With 28 columns the stride is 29: row 1, column 2 gives a = first + 31, and the
            // quad's corners are first + 31, 32, 61 and 60.
            const std::uint32_t a = first + std::uint32_t(row) * stride + std::uint32_t(column);
            addQuad(mesh, a, a + 1, a + 1 + stride, a + stride);
        }
    }
}

// A flat disc at height y facing normal.y's sign.
void addDisc(MeshData& mesh, float radius, float y, float normalY, int segments) {
    const Vector3 normal{0.f, normalY, 0.f};
    // The disc makes its own rim vertices instead of sharing those of a side wall, because its
    // normals point along y and the edge has to shade sharply.
    const std::uint32_t centre = addVertex(mesh, Vector3{0.f, y, 0.f}, normal);
    const auto first = std::uint32_t(mesh.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.f * kPi * float(i) / float(segments);
        addVertex(mesh, Vector3{radius * std::cos(angle), y, radius * std::sin(angle)}, normal);
    }
    for (int i = 0; i < segments; ++i) {
        // The remainder closes the fan: with 28 segments the last triangle joins rim vertex 27 to
        // rim vertex 0.
        addTriangle(mesh, centre, first + std::uint32_t(i), first + std::uint32_t((i + 1) % segments));
    }
}

}  // namespace

std::optional<BuiltinMesh> builtinMeshFromName(std::string_view name) {
    // An alias in this direction only; builtinMeshName gives "Box" for the same mesh.
    if (name == "Cube") return BuiltinMesh::Box;
    for (int i = 0; i < kBuiltinMeshCount; ++i) {
        if (kNames[std::size_t(i)] == name) return BuiltinMesh(i);
    }
    return std::nullopt;
}

// The value indexes the table unchecked, so it must be one of the enumerators.
std::string_view builtinMeshName(BuiltinMesh mesh) { return kNames[std::size_t(mesh)]; }

MeshData makeBuiltinMesh(BuiltinMesh mesh) {
    switch (mesh) {
        case BuiltinMesh::Box: return makeBox();
        case BuiltinMesh::Sphere: return makeSphere();
        case BuiltinMesh::Cylinder: return makeCylinder();
        case BuiltinMesh::Capsule: return makeCapsule();
        case BuiltinMesh::Torus: return makeTorus();
        case BuiltinMesh::Plane: return makePlane();
        case BuiltinMesh::Quad: return makeQuad();
        case BuiltinMesh::Cone: return makeCone();
    }
    // Reached only by a value that is none of the enumerators, which then gets a box.
    return makeBox();
}

// The first level of each shape is made with the default arguments, which keeps it equal to
// makeBuiltinMesh's result. The coarser calls repeat the default sizes by hand, so a changed
// default has to be changed here too, or the shape would change size between levels.
std::vector<MeshData> makeBuiltinMeshLevels(BuiltinMesh mesh) {
    std::vector<MeshData> levels;
    switch (mesh) {
        case BuiltinMesh::Sphere:
            levels.push_back(makeSphere());
            // The vertex count falls from 29 x 17 = 493 to 19 x 11 = 209, then to 13 x 8 = 104.
            levels.push_back(makeSphere(0.5f, 18, 10));
            levels.push_back(makeSphere(0.5f, 12, 7));
            break;
        case BuiltinMesh::Cylinder:
            levels.push_back(makeCylinder());
            levels.push_back(makeCylinder(0.5f, 2.f, 18));
            levels.push_back(makeCylinder(0.5f, 2.f, 10));
            break;
        case BuiltinMesh::Capsule:
            levels.push_back(makeCapsule());
            levels.push_back(makeCapsule(0.5f, 2.f, 18, 10));
            levels.push_back(makeCapsule(0.5f, 2.f, 12, 6));
            break;
        case BuiltinMesh::Torus:
            return makeTorusLevels(0.5f, 0.1f);
        case BuiltinMesh::Cone:
            levels.push_back(makeCone());
            levels.push_back(makeCone(0.5f, 1.f, 18));
            levels.push_back(makeCone(0.5f, 1.f, 10));
            break;
        default:
            // Box, Plane and Quad have no curves to coarsen, so one level is enough.
            levels.push_back(makeBuiltinMesh(mesh));
            break;
    }
    return levels;
}

std::vector<MeshData> makeTorusLevels(float majorRadius, float minorRadius) {
    std::vector<MeshData> levels;
    // Both radii stay the same at each level; only the segments around the ring and the sides of
    // the tube drop.
    levels.push_back(makeTorus(majorRadius, minorRadius));
    levels.push_back(makeTorus(majorRadius, minorRadius, 28, 12));
    levels.push_back(makeTorus(majorRadius, minorRadius, 18, 8));
    return levels;
}

MeshData makeBox(Vector3 size) {
    MeshData mesh;
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it.
    const std::array<std::array<Vector3, 3>, 6> faces{{
        {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}},
        {Vector3{-1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}},
        {Vector3{0, 1, 0}, Vector3{1, 0, 0}, Vector3{0, 0, 1}},
        {Vector3{0, -1, 0}, Vector3{1, 0, 0}, Vector3{0, 0, 1}},
        {Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{0, 1, 0}},
        {Vector3{0, 0, -1}, Vector3{1, 0, 0}, Vector3{0, 1, 0}},
    }};
    for (const auto& [n, u, v] : faces) {
        std::uint32_t corner[4];
        const std::array<Vector2, 4> signs{Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}};
        for (int k = 0; k < 4; ++k) {
            // The product with h is taken per component. For size (2, 4, 6), h is (1, 2, 3), and
            // the +x face's first corner (1, -1, -1) lands at (1, -2, -3). Each face adds four
            // vertices of its own, 24 in all, so normals aren't shared across an edge.
            corner[k] = addVertex(mesh, (n + u * signs[std::size_t(k)].x + v * signs[std::size_t(k)].y) * h, n);
        }
        addQuad(mesh, corner[0], corner[1], corner[2], corner[3]);
    }
    // u cross v agrees with n on only three of the six faces; the triangles of the other three are
    // turned here.
    orientToNormals(mesh);
    return mesh;
}

MeshData makeSphere(float radius, int segments, int rings) {
    MeshData mesh;
    addGrid(mesh, segments, rings, [&](float u, float v, Vector3& p, Vector3& n) {
        // u runs around the y axis and v from the top pole to the bottom one. The whole first row
        // falls on the top pole, one vertex per column.
        const float theta = 2.f * kPi * u;
        const float phi = kPi * v;
        n = Vector3{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
        p = n * radius;
    });
    orientToNormals(mesh);
    return mesh;
}

MeshData makeCylinder(float radius, float height, int segments) {
    MeshData mesh;
    const float half = height * 0.5f;
    // One row of quads joins two rings, the upper at v = 0. The normal is level and doesn't depend
    // on v, so the wall shades as straight.
    addGrid(mesh, segments, 1, [&](float u, float v, Vector3& p, Vector3& n) {
        const float theta = 2.f * kPi * u;
        n = Vector3{std::cos(theta), 0.f, std::sin(theta)};
        p = Vector3{n.x * radius, half - v * height, n.z * radius};
    });
    addDisc(mesh, radius, half, 1.f, segments);
    addDisc(mesh, radius, -half, -1.f, segments);
    orientToNormals(mesh);
    return mesh;
}

MeshData makeCapsule(float radius, float height, int segments, int rings) {
    MeshData mesh;
    // Distance from the middle to each cap's centre: 1 - 0.5 = 0.5 at the default size. A height
    // below the diameter gives 0, and the result is a full sphere, taller than asked.
    const float straight = std::max(0.f, height * 0.5f - radius);
    const int halfRings = std::max(2, rings / 2);
    // Top cap, then bottom cap, each a half sphere moved out by the straight part; the quads between the
    // two equator rings make the cylinder.
    for (int cap = 0; cap < 2; ++cap) {
        const float offset = cap == 0 ? straight : -straight;
        addGrid(mesh, segments, halfRings, [&](float u, float v, Vector3& p, Vector3& n) {
            const float theta = 2.f * kPi * u;
            const float phi = cap == 0 ? 0.5f * kPi * v : 0.5f * kPi * (1.f + v);
            n = Vector3{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            p = n * radius + Vector3{0.f, offset, 0.f};
        });
    }
    const auto stride = std::uint32_t(segments + 1);
    // The last row of the top cap and, one row on, the first row of the bottom cap. With 28
    // segments and 16 rings the stride is 29 and halfRings is 8, so these rows start at 232 and
    // 261.
    const std::uint32_t topEquator = stride * std::uint32_t(halfRings);
    const std::uint32_t bottomEquator = stride * std::uint32_t(halfRings + 1);
    for (std::uint32_t column = 0; column < std::uint32_t(segments); ++column) {
        addQuad(mesh, topEquator + column, topEquator + column + 1, bottomEquator + column + 1, bottomEquator + column);
    }
    orientToNormals(mesh);
    return mesh;
}

MeshData makeTorus(float majorRadius, float minorRadius, int segments, int sides) {
    MeshData mesh;
    addGrid(mesh, segments, sides, [&](float u, float v, Vector3& p, Vector3& n) {
        const float around = 2.f * kPi * u;
        const float tube = 2.f * kPi * v;
        // A tube angle of 0 points away from the ring's axis and a quarter turn points up. The
        // normal is a unit vector, so scaling it by minorRadius gives the offset from the tube's
        // centre line.
        n = Vector3{std::cos(tube) * std::cos(around), std::sin(tube), std::cos(tube) * std::sin(around)};
        p = Vector3{majorRadius * std::cos(around), 0.f, majorRadius * std::sin(around)} + n * minorRadius;
    });
    orientToNormals(mesh);
    return mesh;
}

MeshData makePlane(Vector2 size) {
    MeshData mesh;
    const Vector3 n{0.f, 1.f, 0.f};
    const float hx = size.x * 0.5f;
    const float hz = size.y * 0.5f;
    const std::uint32_t a = addVertex(mesh, {-hx, 0.f, -hz}, n);
    const std::uint32_t b = addVertex(mesh, {hx, 0.f, -hz}, n);
    const std::uint32_t c = addVertex(mesh, {hx, 0.f, hz}, n);
    const std::uint32_t d = addVertex(mesh, {-hx, 0.f, hz}, n);
    addQuad(mesh, a, b, c, d);
    // The corner order above winds towards -y, so this call is what makes the plane face +y.
    orientToNormals(mesh);
    return mesh;
}

MeshData makeQuad(Vector2 size) {
    MeshData mesh;
    const Vector3 n{0.f, 0.f, -1.f};
    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    const std::uint32_t a = addVertex(mesh, {-hx, -hy, 0.f}, n);
    const std::uint32_t b = addVertex(mesh, {hx, -hy, 0.f}, n);
    const std::uint32_t c = addVertex(mesh, {hx, hy, 0.f}, n);
    const std::uint32_t d = addVertex(mesh, {-hx, hy, 0.f}, n);
    addQuad(mesh, a, b, c, d);
    // As listed, the corners wind towards +z; this turns both triangles to face -z.
    orientToNormals(mesh);
    return mesh;
}

MeshData makeCone(float radius, float height, int segments) {
    MeshData mesh;
    const float half = height * 0.5f;
    // At the default size this is 0.5: the side runs out 0.5 for 1 down, and (1, 0.5) is
    // perpendicular to (0.5, -1).
    const float slope = radius / height;  // the side normal leans up by the cone's slope
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.f * kPi * float(i) / float(segments);
        const float a1 = 2.f * kPi * float(i + 1) / float(segments);
        const float am = 0.5f * (a0 + a1);
        auto sideNormal = [&](float angle) {
            return glm::normalize(Vector3{std::cos(angle), slope, std::sin(angle)});
        };
        // Each segment has an apex vertex of its own, with the normal of the segment's middle
        // angle, since no single normal suits all sides. Neighbouring segments compute equal
        // normals where they meet at the base, so the side still looks round.
        const std::uint32_t apex = addVertex(mesh, {0.f, half, 0.f}, sideNormal(am));
        const std::uint32_t b0 = addVertex(mesh, {radius * std::cos(a0), -half, radius * std::sin(a0)}, sideNormal(a0));
        const std::uint32_t b1 = addVertex(mesh, {radius * std::cos(a1), -half, radius * std::sin(a1)}, sideNormal(a1));
        addTriangle(mesh, apex, b0, b1);
    }
    addDisc(mesh, radius, -half, -1.f, segments);
    orientToNormals(mesh);
    return mesh;
}

}  // namespace engine
