// Flat colliders for 2D content (sprites, flat overlays): a box in the plane of the object's x and y
// axes at the world position of the object, sized by `size` times the object's lossy scale. They push
// nothing; a pair of them of which at least one is a trigger reports onTriggerEnter2D and
// onTriggerExit2D to every component of both objects, once per fixed step (see Physics2D). The object's
// rotation is not taken into account: the box stays aligned with the world's x and y.
#pragma once

#include "engine/math/Math.hpp"
#include "engine/scene/Codecs.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vector2 offset{0.f};
    Vector2 size{1.f};

    // The box's world corners in x and y.
    Vector2 worldMin() const;
    Vector2 worldMax() const;
    bool overlaps(const Collider2D& other) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(Describe<Collider2D>& d) {
        d.field("isTrigger", &Collider2D::isTrigger).field("offset", &Collider2D::offset).field("size", &Collider2D::size);
    }
};

}  // namespace engine
