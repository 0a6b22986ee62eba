/*
 * Passes a joint's life and its edits on to the physics world: enabling registers it, disabling or
 * destroying takes it out, and a setter stores its value and marks the joint for rebuilding at the
 * world's next flush.
 */
#include "engine/physics/Joint.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

Joint::~Joint() {
    // At shutdown the world may already be gone, and index_ is -1 while the joint is not
    // registered.
    if (detail::physicsAlive() && index_ >= 0) physics().world().removeJoint(*this);
}

Rigidbody* Joint::connectedBody() const { return connectedBody_.get(); }

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    jointChanged();
}

void Joint::setAnchor(Vector3 anchor) {
    if (!isFinite(anchor)) return;
    anchor_ = anchor;
    jointChanged();
}

void Joint::setEnableCollision(bool enable) {
    enableCollision_ = enable;
    jointChanged();
}

void Joint::jointChanged() {
    if (detail::physicsAlive()) physics().world().jointChanged(*this);
}

void Joint::onEnable() { physics().world().addJoint(*this); }
void Joint::onDisable() { physics().world().removeJoint(*this); }
void Joint::onDestroy() { physics().world().removeJoint(*this); }

}  // namespace engine
