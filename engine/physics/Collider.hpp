// The base of every collider: a shape on a scene object that other shapes bump into, or a trigger volume
// that only reports what passes through it.
//
// A collider belongs to the nearest Rigidbody on its object or a parent (its attached rigid body);
// several colliders under one rigid body move as one compound body. A collider with no rigid body above
// it is static: it stays where its object's transform puts it (code may move it). Sizes scale with the
// object's lossy scale. Enabling or disabling the component, or (de)activating its object, adds it to or
// takes it out of the simulation.
#pragma once

#include "engine/physics/Bounds.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/scene/Component.hpp"

#include <cstdint>

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorld;
class ContactTracker;
class ShapeBuilder;
struct BodyRecord;
}  // namespace detail

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger pushes nothing: other colliders pass through it and it reports
    // onTriggerEnter/Stay/Exit instead of collisions.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    const PhysicMaterial& material() const { return material_; }
    void setMaterial(const PhysicMaterial& material);
    // The shape's centre in the object's local space (scaled with the object).
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);

    // The rigid body this collider moves with, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;
    // The shape's world-space bounding box, from the object's current transform.
    virtual Bounds bounds() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    template <class T>
    static void describeCollider(Describe<T>& d) {
        d.field("isTrigger", &Collider::isTrigger_)
            .field("material", &Collider::material_)
            .field("center", &Collider::center_);
    }
    // Subclasses call this when a field that shapes the collider changes at run time.
    void shapeChanged();
    // True (with a log line naming the collider) when a new value is not finite and is refused.
    bool refused(const char* field, bool finite) const;
    // Adds this collider's shape, in its own object's space with the given scale, to a body being built.
    virtual void buildShape(detail::ShapeBuilder& builder) const = 0;

private:
    friend class detail::PhysicsWorld;
    friend class detail::ContactTracker;
    friend class detail::ShapeBuilder;

    bool isTrigger_ = false;
    PhysicMaterial material_;
    Vector3 center_{0.f};

    // Simulation bookkeeping, owned by the physics world.
    detail::BodyRecord* record_ = nullptr;  // its own body (static or a trigger), if it has one
    Rigidbody* owner_ = nullptr;            // the rigid body it was last built into
    std::uint32_t id_ = 0;                  // stable order of contact pairs
    int index_ = -1;                        // slot in the world's list while simulated
    bool rebuild_ = false;
};

}  // namespace engine
