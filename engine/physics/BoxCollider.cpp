#include "engine/physics/BoxCollider.hpp"

#include "engine/physics/ShapeBuilder.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

void BoxCollider::setSize(Vector3 size) {
    if (refused("size", isFinite(size))) return;
    size_ = size;
    shapeChanged();
}

void BoxCollider::buildShape(detail::ShapeBuilder& builder) const { builder.box(size_); }

Bounds BoxCollider::bounds() const {
    const Matrix4& m = transform().localToWorld();
    const Vector3 c = Vector3(m * glm::vec4(center(), 1.f));
    const Vector3 h = glm::abs(size_) * 0.5f;
    // Each world axis gathers the box's half sizes through the absolute rotation-and-scale matrix.
    Vector3 e{0.f};
    for (int axis = 0; axis < 3; ++axis) e += glm::abs(Vector3(m[axis])) * h[axis];
    return {c, e};
}

}  // namespace engine
