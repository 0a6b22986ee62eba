/*
 * A press records the start point, and leaving the collider while still held throws the ball. The
 * throw then schedules three things: the next ball, the removal of this component, and the removal
 * of the ball itself.
 */
#include "game/minigames/Shooting.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/minigames/Basketball.hpp"

namespace Quorvik {

void Shooting::describe(engine::Describe<Shooting>& d) {
    d.field("forceX", &Shooting::forceX)
        .field("forceY", &Shooting::forceY)
        .field("forceZ", &Shooting::forceZ)
        .field("shooting", &Shooting::shooting)
        .field("start", &Shooting::start)
        .field("end", &Shooting::end);
}

engine::Vector3 Shooting::FlickForce(engine::Vector3 from, engine::Vector3 to, int forceX, int forceY, int forceZ) {
    // Only x depends on the drag: from x 100 to 160 with forceX 2 gives 120 sideways, while y and
    // z are the fixed forces.
    return {(to.x - from.x) * static_cast<float>(forceX), static_cast<float>(forceY), static_cast<float>(forceZ)};
}

void Shooting::update() {
    if (Basketball::gameOver) engine::scenes().destroy(object());
}

void Shooting::onColliderPointerDown(const engine::ColliderPointerEventData& e) {
    shooting = true;
    start = {e.position, 0.f};
}

void Shooting::onColliderPointerExit(const engine::ColliderPointerEventData& e) {
    // Ignores a pointer that merely passes over the ball, and a second exit after the throw.
    if (!e.held || !shooting) return;
    end = {e.position, 0.f};
    if (auto* body = object().getComponent<engine::Rigidbody>()) {
        // A kinematic body does not respond to forces, so this must come before addForce.
        body->setIsKinematic(false);
        body->addForce(FlickForce(start, end, forceX, forceY, forceZ));
    }
    shooting = false;
    // The next ball comes after a moment; this one can no longer be flicked, and the match's end no
    // longer takes it, but it goes 10 s after the throw whatever happens.
    startRoutine(engine::Wait::forSeconds(kNextBallSeconds), [this] {
        if (engine::Camera* camera = engine::Camera::main())
            if (auto* game = camera->object().getComponent<Basketball>()) game->spawnBall();
        // The cast selects the component rather than its object, so the ball flies on without the
        // update that would remove it at game over.
        engine::scenes().destroy(static_cast<engine::Component&>(*this));
    });
    engine::scenes().destroy(object(), kThrownLifetime);
}

}  // namespace Quorvik
