/*
 * Hands the plain radius to the builder, which scales it, while bounds() does its own scaling.
 */
#include "engine/physics/SphereCollider.hpp"

#include "engine/physics/ShapeBuilder.hpp"
#include "engine/scene/Transform.hpp"

#include <algorithm>

namespace engine {

void SphereCollider::setRadius(float radius) {
    if (refused("radius", isFinite(radius))) return;
    radius_ = radius;
    shapeChanged();
}

void SphereCollider::buildShape(detail::ShapeBuilder& builder) const { builder.sphere(radius_); }

Bounds SphereCollider::bounds() const {
    const Vector3 s = glm::abs(transform().lossyScale());
    // Same rule as ShapeBuilder::sphere(), apart from its minimum size: radius 0.5 under scale (1,
    // -2, 3) gives 1.5.
    const float r = std::abs(radius_) * std::max({s.x, s.y, s.z});
    return {transform().transformPoint(center()), Vector3{r}};
}

}  // namespace engine
