/*
 * Holds a capsule's radius, height and axis, calling shapeChanged after each accepted change;
 * buildShape passes them on unscaled, while bounds applies the transform itself.
 */
#include "engine/physics/CapsuleCollider.hpp"

#include "engine/physics/ShapeBuilder.hpp"
#include "engine/scene/Transform.hpp"

#include <algorithm>

namespace engine {

void CapsuleCollider::setRadius(float radius) {
    if (refused("radius", isFinite(radius))) return;
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (refused("height", isFinite(height))) return;
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(Axis axis) {
    direction_ = axis;
    shapeChanged();
}

void CapsuleCollider::buildShape(detail::ShapeBuilder& builder) const {
    builder.capsule(radius_, height_, static_cast<int>(direction_));
}

Bounds CapsuleCollider::bounds() const {
    const auto axis = static_cast<int>(direction_);
    const Vector3 s = glm::abs(transform().lossyScale());
    // The larger cross-axis scale wins: for axis 1 the indices are 2 and 0.
    const float r = std::abs(radius_) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // Height includes both caps: height 2 and radius 0.5 at scale 1 leave 0.5. A height below the
    // diameter clamps to 0, giving a sphere's box.
    const float halfSegment = std::max(std::abs(height_) * s[axis] * 0.5f - r, 0.f);
    Vector3 along{0.f};
    along[axis] = 1.f;
    const Vector3 c = transform().transformPoint(center());
    // Rotation only, as halfSegment is already scaled.
    const Vector3 d = transform().rotation() * along * halfSegment;
    return Bounds::fromMinMax(glm::min(c - d, c + d) - Vector3{r}, glm::max(c - d, c + d) + Vector3{r});
}

}  // namespace engine
