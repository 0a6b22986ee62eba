// A sphere: the balls. Under a non-uniform scale it takes the largest axis.
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    Bounds bounds() const override;

    static void describe(Describe<SphereCollider>& d) {
        describeCollider(d);
        d.field("radius", &SphereCollider::radius_);
    }

protected:
    void buildShape(detail::ShapeBuilder& builder) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
