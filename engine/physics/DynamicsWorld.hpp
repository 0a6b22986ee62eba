// Bullet's discrete dynamics world as the game steps it (inside the physics folder, and for the
// benchmark's bare-Bullet baseline).
//
// Continuous detection only clamps motion: a fast body that would pass a collider during a step stops
// where its swept sphere meets it, keeping its velocity, and the next step's ordinary contact bounces it
// with the full restitution. Bullet's predictive contacts are left out: their bounce is computed from the
// velocity left at the surface, so a fast bouncy ball would come back nearly dead.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::addRigidBody(body);
        noteKinematic(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        noteKinematic(body);
    }
    void removeRigidBody(btRigidBody* body) override {
        if (body->isKinematicObject()) std::erase(kinematic_, body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }

protected:
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }

    // Bullet walks every object of the world each step to find the kinematic ones; this walks only
    // those, and (as Bullet does) skips the sleeping ones. A body's kind is fixed while it is in the world.
    void saveKinematicState(btScalar timeStep) override {
        for (btRigidBody* body : kinematic_)
            if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
    }

private:
    void noteKinematic(btRigidBody* body) {
        if (body->isKinematicObject() && body->isInWorld()) kinematic_.push_back(body);
    }
    std::vector<btRigidBody*> kinematic_;
};

}  // namespace engine::detail
