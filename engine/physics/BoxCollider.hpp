// A box: chair seats, floors, slopes, walls.
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

// Keeps a local size that buildShape hands to the builder, while bounds derives the world box from
// the transform.
class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    // Non-finite sizes are refused; negative ones are stored, and bounds takes their absolute
    // value.
    void setSize(Vector3 size);
    Bounds bounds() const override;

    static void describe(Describe<BoxCollider>& d) {
        describeCollider(d);
        d.field("size", &BoxCollider::size_);
    }

protected:
    void buildShape(detail::ShapeBuilder& builder) const override;

private:
    Vector3 size_{1.f};
};

}  // namespace engine
