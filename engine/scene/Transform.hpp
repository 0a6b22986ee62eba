// Where a scene object is: local position, rotation and scale under its parent, and the world pose.
#pragma once

#include "engine/math/Math.hpp"
#include "engine/scene/Object.hpp"

#include <cstdint>
#include <vector>

namespace engine {

class SceneObject;

class Transform final : public Object {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& object() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion r);
    void setLocalScale(Vector3 s);
    void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(euler(degrees)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return engine::eulerAngles(rotation()); }
    Vector3 lossyScale() const;
    void setPosition(Vector3 world);
    void setRotation(Quaternion world);
    void setEulerAngles(Vector3 degrees) { setRotation(euler(degrees)); }
    void setPositionAndRotation(Vector3 world, Quaternion rotation);

    Vector3 forward() const { return rotation() * kForward; }
    Vector3 up() const { return rotation() * kUp; }
    Vector3 right() const { return rotation() * kRight; }

    const Matrix4& localToWorld() const;
    Vector3 transformPoint(Vector3 local) const;

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Re-parents, keeping the world pose when keepWorld is set. nullptr makes it a root.
    void setParent(Transform* parent, bool keepWorld = true);
    bool isChildOf(const Transform& ancestor) const;

    // Grows whenever this transform or one of its ancestors changes; physics compares it with the
    // stamp it last synchronised with to learn that code moved an object.
    std::uint64_t changeStamp() const;

private:
    void markChanged();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.f};
    Quaternion localRotation_ = identityRotation();
    Vector3 localScale_{1.f};
    mutable Matrix4 world_{1.f};
    mutable bool worldDirty_ = true;  // when set, set on every descendant too
    std::uint64_t changeStamp_ = 0;   // of the last change to this transform itself
};

}  // namespace engine
