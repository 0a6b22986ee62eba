#include "engine/scene/Transform.hpp"

#include "engine/scene/SceneObject.hpp"

#include <algorithm>

namespace engine {
namespace {
std::uint64_t nextStamp() {
    static std::uint64_t stamp = 0;
    return ++stamp;
}
}  // namespace

void Transform::markChanged() {
    // The stamp is kept here only: a descendant's stamp is the newest on its way up (changeStamp()),
    // so a move costs no walk of the subtree for it.
    changeStamp_ = nextStamp();
    // The cached matrices below go stale. A stale transform's whole subtree is stale already (a matrix
    // is only made after its parent's), so there is nothing to walk when this one is, and the walk
    // stops at stale children: a body written back every step while nothing reads its matrices costs
    // no walk at all.
    if (worldDirty_) return;
    worldDirty_ = true;
    if (children_.empty()) return;  // the common case (a prop): no walk
    // Iterative (deep hierarchies such as ragdolls and UI must not recurse per level), on a small stack
    // in the frame; a tree too large for it spills to the heap.
    constexpr size_t kInline = 32;
    Transform* near[kInline];
    size_t n = 0;
    std::vector<Transform*> spill;
    auto pushStale = [&](const std::vector<Transform*>& children) {
        for (Transform* c : children) {
            if (c->worldDirty_) continue;
            c->worldDirty_ = true;
            if (c->children_.empty()) continue;
            if (n < kInline) near[n++] = c;
            else spill.push_back(c);
        }
    };
    pushStale(children_);
    while (n > 0 || !spill.empty()) {
        Transform* t;
        if (!spill.empty()) {
            t = spill.back();
            spill.pop_back();
        } else {
            t = near[--n];
        }
        pushStale(t->children_);
    }
}

std::uint64_t Transform::changeStamp() const {
    std::uint64_t stamp = changeStamp_;
    for (const Transform* t = parent_; t; t = t->parent_) stamp = std::max(stamp, t->changeStamp_);
    return stamp;
}

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    markChanged();
}
void Transform::setLocalRotation(Quaternion r) {
    localRotation_ = glm::normalize(r);
    markChanged();
}
void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    markChanged();
}

const Matrix4& Transform::localToWorld() const {
    if (worldDirty_) {
        const Matrix4 local = trs(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const { return Vector3(localToWorld()[3]); }

Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::transformPoint(Vector3 local) const { return Vector3(localToWorld() * glm::vec4(local, 1.f)); }

void Transform::setPosition(Vector3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    setLocalPosition(Vector3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.f)));
}

void Transform::setRotation(Quaternion world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::setPositionAndRotation(Vector3 world, Quaternion rotation) {
    // Both locals first, then one walk of the subtree.
    localPosition_ = parent_ ? Vector3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.f)) : world;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
    markChanged();
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_->refreshActiveInHierarchy();
    if (keepWorld) {
        localPosition_ = parent_ ? Vector3(glm::inverse(parent_->localToWorld()) * glm::vec4(worldPos, 1.f)) : worldPos;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1.f};
        localScale_ = Vector3{ps.x != 0.f ? worldScale.x / ps.x : 0.f, ps.y != 0.f ? worldScale.y / ps.y : 0.f,
                              ps.z != 0.f ? worldScale.z / ps.z : 0.f};
    }
    markChanged();
}

}  // namespace engine
