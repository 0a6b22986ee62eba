// The base of the joints: ties the Rigidbody on this object to `connectedBody` (or, when that is empty,
// to a fixed point in the world), at `anchor` in this object's local space. The connected body's side of
// the joint is taken from where the two bodies are when the joint is made, so the joint starts out
// satisfied. By default the two bodies do not collide with each other.
#pragma once

#include "engine/math/Math.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Codecs.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Object.hpp"

namespace engine {

namespace detail {
class PhysicsWorld;
class JointBuilder;
struct JointRecord;
}  // namespace detail

class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const;
    void setConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void setAnchor(Vector3 anchor);
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool enable);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    template <class T>
    static void describeJoint(Describe<T>& d) {
        d.field("connectedBody", &Joint::connectedBody_)
            .field("anchor", &Joint::anchor_)
            .field("enableCollision", &Joint::enableCollision_);
    }
    // Subclasses call this when a field changes at run time; the joint is made again before the next step.
    void jointChanged();
    virtual void buildConstraint(detail::JointBuilder& builder) const = 0;

private:
    friend class detail::PhysicsWorld;

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_{0.f};
    bool enableCollision_ = false;

    detail::JointRecord* record_ = nullptr;
    int index_ = -1;
    bool rebuild_ = false;
    bool warned_ = false;  // "needs a Rigidbody" is said once
};

// Angles in degrees.
struct JointLimits {
    float min = 0.f;
    float max = 0.f;

    static void describe(Describe<JointLimits>& d) { d.field("min", &JointLimits::min).field("max", &JointLimits::max); }
};

}  // namespace engine
