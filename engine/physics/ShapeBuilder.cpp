/*
 * Works out one collider's scaled size and fills part_ with a Bullet shape, the storage that shape
 * reads and an inner radius. Each of the box, sphere, capsule and mesh calls sets part_, and
 * take() then moves it out, so a builder serves one shape. A mesh becomes either a triangle mesh
 * or, when it is convex, movable or has unusable indices, a convex hull.
 */
#include "engine/physics/ShapeBuilder.hpp"

#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/SceneObject.hpp"

#include <algorithm>
#include <limits>

namespace engine::detail {
namespace {
constexpr float kMinSize = 1e-4f;
constexpr float kDefaultMargin = 0.04f;
constexpr float kHullMargin = 0.01f;  // a hull's margin lies outside its points: keep it thin
}  // namespace

ShapeBuilder::ShapeBuilder(const Collider& collider, Vector3 scale, bool movable)
    : collider_(collider), scale_(glm::abs(scale)), movable_(movable) {}

std::string ShapeBuilder::where() const { return collider_.typeName() + " on \"" + collider_.object().name + "\""; }

void ShapeBuilder::box(Vector3 size) {
    // The floor keeps a flat or zero size from making a degenerate box: a size of 0 gives a half
    // extent of 0.0001.
    const Vector3 half = glm::max(glm::abs(size) * scale_ * 0.5f, Vector3{kMinSize});
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // Bullet keeps a box's margin inside its faces; a thin box needs a thinner margin.
    const float smallest = std::min({half.x, half.y, half.z});
    // A box 0.02 thick has a smallest half extent of 0.01, so its margin is 0.005 instead of 0.04.
    shape->setMargin(std::min(kDefaultMargin, smallest * 0.5f));
    part_.shape = std::move(shape);
    part_.innerRadius = smallest;
}

void ShapeBuilder::sphere(float radius) {
    const float r = std::max(std::abs(radius) * std::max({scale_.x, scale_.y, scale_.z}), kMinSize);
    part_.shape = std::make_unique<btSphereShape>(r);
    part_.innerRadius = r;
}

void ShapeBuilder::capsule(float radius, float height, int axis) {
    axis = std::clamp(axis, 0, 2);
    // u and v are the two axes across the capsule. For axis 1 they are 2 and 0, so the radius
    // scales with z and x and the height with y.
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    const float r = std::max(std::abs(radius) * std::max(scale_[u], scale_[v]), kMinSize);
    const float length = std::abs(height) * scale_[axis];
    // A radius of 0.5 and a length of 6 leave a cylinder of 5. A length below the two caps gives
    // 0, which is a plain ball.
    const float cylinder = std::max(length - 2.f * r, 0.f);  // Bullet's height leaves the caps out
    if (axis == 0) part_.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 1) part_.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else part_.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    part_.innerRadius = r;
}

void ShapeBuilder::hull(const std::vector<Vector3>& vertices) {
    auto shape = std::make_unique<btConvexHullShape>();
    Vector3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    for (const Vector3& v : vertices) {
        const Vector3 p = v * scale_;
        // false puts off the bounds update, which recalcLocalAabb() then does once for all points.
        shape->addPoint(toBt(p), false);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    shape->recalcLocalAabb();
    shape->setMargin(kHullMargin);
    part_.shape = std::move(shape);
    const Vector3 half = (hi - lo) * 0.5f;
    // Estimated from the bounding box, not measured: extents of 2, 4 and 6 give half of 1, so 0.5.
    part_.innerRadius = std::max(std::min({half.x, half.y, half.z}) * 0.5f, 0.f);
}

void ShapeBuilder::mesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices, bool convex) {
    if (vertices.empty()) {
        log(where() + ": no vertices, so no shape");
        return;
    }
    // Checked before any branch, since hull() takes its points as they come.
    for (const Vector3& v : vertices)
        if (!isFinite(v)) {
            log(where() + ": a vertex is not finite, so no shape");
            return;
        }
    if (convex) {
        hull(vertices);
        return;
    }
    if (movable_) {
        log(where() + ": a triangle mesh cannot move with a dynamic rigid body; using its convex hull");
        hull(vertices);
        return;
    }
    if (indices.empty() || indices.size() % 3 != 0) {
        log(where() + ": indices must list whole triangles (3 per triangle), found " + std::to_string(indices.size()) +
            "; using the convex hull of the vertices");
        hull(vertices);
        return;
    }
    // Bullet reads vertices straight through these indices, so one out of range would read outside
    // the array.
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            log(where() + ": index " + std::to_string(i) + " is outside the " + std::to_string(vertices.size()) +
                " vertices; using the convex hull of the vertices");
            hull(vertices);
            return;
        }
    part_.vertices.reserve(vertices.size() * 3);
    for (const Vector3& v : vertices) {
        const Vector3 p = v * scale_;
        part_.vertices.insert(part_.vertices.end(), {p.x, p.y, p.z});
    }
    part_.indices = indices;
    // The array keeps pointers into part_.vertices and part_.indices, so both must be filled
    // before this and not resized after. Moving the part out is fine, because a moved vector keeps
    // its buffer.
    part_.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices.size() / 3), part_.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), part_.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    part_.shape = std::make_unique<btBvhTriangleMeshShape>(part_.meshInterface.get(), true);
    // A triangle mesh is a surface with no inside, so no ball fits.
    part_.innerRadius = 0.f;
}

}  // namespace engine::detail
