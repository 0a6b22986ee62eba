// A capsule along one local axis: `height` is the whole length, caps included.
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

// Keeps a capsule's radius, whole length and local axis, and supplies its bounds and shape through
// the two overrides of Collider. Code changes the values through the setters, while describe()
// hands out the private fields themselves, after the ones shared by every collider.
class CapsuleCollider final : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    Axis direction() const { return direction_; }
    void setDirection(Axis axis);
    Bounds bounds() const override;

    static void describe(Describe<CapsuleCollider>& d) {
        describeCollider(d);
        d.field("radius", &CapsuleCollider::radius_)
            .field("height", &CapsuleCollider::height_)
            .field("direction", &CapsuleCollider::direction_);
    }

protected:
    void buildShape(detail::ShapeBuilder& builder) const override;

private:
    float radius_ = 0.5f;
    // Counts both caps: with radius 0.5 the straight middle part is 2 - 2 * 0.5 = 1 long.
    float height_ = 2.f;
    Axis direction_ = Axis::Y;
};

template <>
struct EnumNames<CapsuleCollider::Axis> {
    static std::vector<std::pair<std::string, CapsuleCollider::Axis>> list() {
        return {{"X", CapsuleCollider::Axis::X}, {"Y", CapsuleCollider::Axis::Y}, {"Z", CapsuleCollider::Axis::Z}};
    }
};

}  // namespace engine
