/*
 * Checks the built-in shapes and the MeshData operations used to compose models from them. The
 * parameterised tests send each shape through makeBuiltinMesh and look at its size, centring,
 * normals and winding, while the others cover closed surfaces, names, appending, recomputed
 * normals and validation messages. Winding is judged by the cross product of two triangle edges,
 * which points to the side the triangle faces; its dot product with a normal or with an offset
 * from the centre must be positive.
 */
#include "engine/render/MeshData.hpp"
#include "engine/render/Primitives.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct PrimitiveCase {
    BuiltinMesh mesh;
    Vector3 extent;  // size of the bounding box
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsConsistentCentredAndOfItsDocumentedSize) {
    const MeshData mesh = makeBuiltinMesh(GetParam().mesh);
    // validate() describes the first problem as text, so an empty string means the mesh is
    // consistent.
    EXPECT_EQ(mesh.validate(), "");
    Vector3 lo{1e9f};
    Vector3 hi{-1e9f};
    for (const Vector3& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vector3 extent = GetParam().extent;
    // The difference of the bounds is the size and their sum is twice the centre. A cylinder
    // reaching from y = -1 to 1 gives 2 and 0.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(hi[axis] - lo[axis], extent[axis], 1e-3f) << "axis " << axis;
        EXPECT_NEAR(hi[axis] + lo[axis], 0.f, 1e-3f) << "centred, axis " << axis;
    }
    for (const Vector3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);
}

TEST_P(PrimitiveTest, TrianglesFaceTheirNormals) {
    const MeshData mesh = makeBuiltinMesh(GetParam().mesh);
    int facing = 0;
    // Writing t + 2 < size avoids size - 2, which would wrap around for an empty unsigned size.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vector3 a = mesh.positions[mesh.indices[t]];
        const Vector3 b = mesh.positions[mesh.indices[t + 1]];
        const Vector3 c = mesh.positions[mesh.indices[t + 2]];
        const Vector3 face = glm::cross(b - a, c - a);
        // A collapsed triangle has no direction, so its dot product would be about zero and fail
        // the check below.
        if (glm::length(face) < 1e-7f) continue;  // the poles' collapsed triangles
        // The sum is not normalised because only the sign of the dot product matters.
        const Vector3 n = mesh.normals[mesh.indices[t]] + mesh.normals[mesh.indices[t + 1]] + mesh.normals[mesh.indices[t + 2]];
        EXPECT_GT(glm::dot(face, n), 0.f) << "triangle " << t / 3;
        ++facing;
    }
    // Makes sure that not every triangle was skipped as collapsed.
    EXPECT_GT(facing, 0);
}

// Comparing a normal with the position works because these shapes are convex and centred on the
// origin. The torus is left out, since the normals around its hole point towards the centre, and
// so are the flat plane and quad, whose dot products would be zero.
TEST(PrimitiveShapes, ClosedShapesFaceOutward) {
    for (BuiltinMesh which : {BuiltinMesh::Box, BuiltinMesh::Sphere, BuiltinMesh::Cylinder, BuiltinMesh::Capsule,
                              BuiltinMesh::Cone}) {
        const MeshData mesh = makeBuiltinMesh(which);
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            EXPECT_GT(glm::dot(mesh.normals[i], mesh.positions[i]), 0.f) << builtinMeshName(which) << " vertex " << i;
        }
    }
}

TEST(PrimitiveShapes, SolidsAreClosedAtEveryLevelAndSheetsAreNot) {
    struct Case {
        BuiltinMesh mesh;
        bool closed;
    };
    for (const Case& c : {Case{BuiltinMesh::Box, true}, Case{BuiltinMesh::Sphere, true}, Case{BuiltinMesh::Cylinder, true},
                          Case{BuiltinMesh::Capsule, true}, Case{BuiltinMesh::Torus, true}, Case{BuiltinMesh::Cone, true},
                          Case{BuiltinMesh::Plane, false}, Case{BuiltinMesh::Quad, false}}) {
        // Every level of detail is checked, since a simplified level could lose a triangle that
        // the full one has.
        const std::vector<MeshData> levels = makeBuiltinMeshLevels(c.mesh);
        for (std::size_t l = 0; l < levels.size(); ++l) {
            EXPECT_EQ(levels[l].isClosed(), c.closed) << builtinMeshName(c.mesh) << " level " << l;
        }
    }
}

TEST(MeshDataTest, ClosedWhenComposedOfSolidsOpenWhenATriangleIsMissing) {
    MeshData chair;
    chair.append(makeBox(), trs({0.f, 0.45f, 0.f}, identityRotation(), {0.9f, 0.12f, 0.9f}));
    chair.append(makeCylinder(0.05f, 0.45f, 10), trs({0.38f, 0.2f, 0.38f}, identityRotation(), Vector3{1.f}));
    chair.append(makeBox(), trs({0.f, 0.9f, 0.4f}, identityRotation(), {-0.9f, 0.9f, 0.1f}));  // mirrored part
    EXPECT_TRUE(chair.isClosed());

    MeshData holed = makeSphere();
    // Dividing before multiplying lands on the first index of a triangle: 101 triangles would give
    // 50 * 3 = 150, the start of triangle 50.
    const auto middle = std::ptrdiff_t(holed.triangleCount() / 2 * 3);  // on the equator, not a collapsed pole
    holed.indices.erase(holed.indices.begin() + middle, holed.indices.begin() + middle + 3);
    EXPECT_FALSE(holed.isClosed());

    MeshData inverted = makeBox();  // one face wound the wrong way: its edges no longer pair up
    // In a closed mesh, neighbouring triangles run along their shared edge in opposite directions.
    // The swap reverses one triangle, so its edges run the same way as its neighbours'.
    std::swap(inverted.indices[0], inverted.indices[1]);
    EXPECT_FALSE(inverted.isClosed());
    // An empty mesh has no unpaired edge, yet it must not count as closed.
    EXPECT_FALSE(MeshData{}.isClosed());
}

TEST(PrimitiveShapes, TorusNormalsPointAwayFromTheRing) {
    const MeshData mesh = makeTorus(2.f, 0.5f);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 p = mesh.positions[i];
        // The nearest point on the tube's centre circle: the vertex is flattened to y = 0 and
        // scaled to radius 2. Vertex (2.5, 0, 0) gives (2, 0, 0), which is 0.5 away. The hole has
        // a radius of 1.5, so the vector to normalise is never zero.
        const Vector3 ring = glm::normalize(Vector3{p.x, 0.f, p.z}) * 2.f;
        EXPECT_NEAR(glm::length(p - ring), 0.5f, 1e-4f);
        // The offset is 0.5 long, so for a unit normal 0.49 means a cosine above 0.98, within
        // about 11 degrees of straight out.
        EXPECT_GT(glm::dot(mesh.normals[i], p - ring), 0.49f);
    }
}

// The torus extents follow from a ring radius of 0.5 and a tube radius of 0.1: 2 * (0.5 + 0.1) =
// 1.2 across and 2 * 0.1 = 0.2 high.
INSTANTIATE_TEST_SUITE_P(Builtins, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{BuiltinMesh::Box, {1.f, 1.f, 1.f}},
                                           PrimitiveCase{BuiltinMesh::Sphere, {1.f, 1.f, 1.f}},
                                           PrimitiveCase{BuiltinMesh::Cylinder, {1.f, 2.f, 1.f}},
                                           PrimitiveCase{BuiltinMesh::Capsule, {1.f, 2.f, 1.f}},
                                           PrimitiveCase{BuiltinMesh::Torus, {1.2f, 0.2f, 1.2f}},
                                           PrimitiveCase{BuiltinMesh::Plane, {1.f, 0.f, 1.f}},
                                           PrimitiveCase{BuiltinMesh::Quad, {1.f, 1.f, 0.f}},
                                           PrimitiveCase{BuiltinMesh::Cone, {1.f, 1.f, 1.f}}),
                         [](const auto& row) { return std::string(builtinMeshName(row.param.mesh)); });

TEST(PrimitiveNames, RoundTripAndCubeAlias) {
    // The cast relies on the enumerators running from 0 to kBuiltinMeshCount - 1 without gaps.
    for (int i = 0; i < kBuiltinMeshCount; ++i) {
        EXPECT_EQ(builtinMeshFromName(builtinMeshName(BuiltinMesh(i))), BuiltinMesh(i));
    }
    EXPECT_EQ(builtinMeshFromName("Cube"), BuiltinMesh::Box);
    EXPECT_EQ(builtinMeshFromName("Donut"), std::nullopt);
}

TEST(MeshDataTest, AppendMovesPartsAndKeepsMirroredPartsFacingOut) {
    MeshData model;
    model.append(makeBox(), trs({2.f, 0.f, 0.f}, identityRotation(), Vector3{1.f}), {1.f, 0.f, 0.f, 1.f});
    // A scale of -1 on one axis reverses the winding, so append must reverse it back or this box
    // would face inwards. No colour is passed, and its vertices must come out white.
    model.append(makeBox(), trs({-2.f, 0.f, 0.f}, identityRotation(), {-1.f, 1.f, 1.f}));
    EXPECT_EQ(model.validate(), "");
    EXPECT_EQ(model.triangleCount(), 24u);
    ASSERT_EQ(model.colors.size(), model.positions.size());
    EXPECT_EQ(model.colors.front(), (Color{1.f, 0.f, 0.f, 1.f}));
    EXPECT_EQ(model.colors.back(), Color::white());
    for (std::size_t t = 0; t + 2 < model.indices.size(); t += 3) {
        const Vector3 a = model.positions[model.indices[t]];
        const Vector3 face = glm::cross(model.positions[model.indices[t + 1]] - a, model.positions[model.indices[t + 2]] - a);
        // The boxes span x from 1.5 to 2.5 and from -2.5 to -1.5, so the sign of a.x tells which
        // one a triangle belongs to.
        const Vector3 centre{a.x > 0.f ? 2.f : -2.f, 0.f, 0.f};
        EXPECT_GT(glm::dot(face, a - centre), 0.f) << "triangle " << t / 3 << " faces out of its box";
        EXPECT_GT(glm::dot(model.normals[model.indices[t]], face), 0.f);
    }
}

TEST(MeshDataTest, FlatAndSmoothNormals) {
    MeshData tetra;
    tetra.positions = {{0.f, 1.f, 0.f}, {-1.f, -1.f, -1.f}, {1.f, -1.f, -1.f}, {0.f, -1.f, 1.f}};
    tetra.indices = {0, 2, 1, 0, 3, 2, 0, 1, 3, 1, 2, 3};
    tetra.computeSmoothNormals();
    EXPECT_EQ(tetra.validate(), "");
    // Vertex 0 is the apex. The sideways parts of its three faces largely cancel, which leaves a
    // normal that points almost straight up.
    EXPECT_GT(tetra.normals[0].y, 0.9f);
    tetra.makeFlat();
    // Flat shading needs a separate vertex for each corner, so 4 faces give 4 * 3 = 12 positions,
    // and the triangles are then read in order without indices.
    EXPECT_EQ(tetra.positions.size(), 12u);
    EXPECT_TRUE(tetra.indices.empty());
    EXPECT_EQ(tetra.validate(), "");
    // Normal 9 belongs to the first corner of the fourth triangle, {1, 2, 3}, the base at y = -1,
    // which faces down.
    EXPECT_TRUE(approxEqual(tetra.normals[9], Vector3{0.f, -1.f, 0.f})) << toString(tetra.normals[9]);
}

TEST(MeshDataTest, ValidateSaysWhatIsWrong) {
    MeshData mesh = makeBox();
    mesh.indices[5] = 999;
    EXPECT_NE(mesh.validate().find("past the 24 vertices"), std::string::npos) << mesh.validate();
    // Starting again from a sound box keeps the bad index from hiding the missing normal.
    mesh = makeBox();
    mesh.normals.pop_back();
    EXPECT_NE(mesh.validate().find("23 normals for 24 vertices"), std::string::npos) << mesh.validate();
}

}  // namespace
}  // namespace engine
