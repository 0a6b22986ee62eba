// Bullet's discrete dynamics world as the game steps it (inside the physics folder, and for the
// benchmark's bare-Bullet baseline).
//
// Continuous detection only clamps motion: a fast body that would pass a collider during a step stops
// where its swept sphere meets it, keeping its velocity, and the next step's ordinary contact bounces it
// with the full restitution. Bullet's predictive contacts are left out: their bounce is computed from the
// velocity left at the surface, so a fast bouncy ball would come back nearly dead.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
};

}  // namespace engine::detail
