/*
 * Holds a mesh's vertices and triangle indices, hands them to the shape builder, and asks for a
 * new shape when the mesh or the convex flag changes.
 */
#include "engine/physics/MeshCollider.hpp"

#include "engine/physics/ShapeBuilder.hpp"
#include "engine/scene/Transform.hpp"

#include <limits>

namespace engine {

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    shapeChanged();
}

void MeshCollider::buildShape(detail::ShapeBuilder& builder) const { builder.mesh(vertices_, indices_, convex_); }

Bounds MeshCollider::bounds() const {
    // Without vertices the loop would leave lo and hi inverted, so the result is a zero-size box
    // at the object.
    if (vertices_.empty()) return {transform().position(), Vector3{0.f}};
    Vector3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    for (const Vector3& v : vertices_) {
        // The centre is added in local space, so the object's scale and rotation apply to it too.
        const Vector3 p = transform().transformPoint(v + center());
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::fromMinMax(lo, hi);
}

}  // namespace engine
