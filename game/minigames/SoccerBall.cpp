/*
 * The press and the release are both turned into world points at the ball's depth, and their
 * difference is the swipe that sets the kick. A kick starts two timers, one for the next ball and
 * one for the fade. Once the fade timer runs out, update lowers the alpha each frame and destroys
 * the ball when it is used up.
 */
#include "game/minigames/SoccerBall.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/minigames/Soccer.hpp"

namespace Quorvik {

void SoccerBall::describe(engine::Describe<SoccerBall>& d) {
    d.field("Force", &SoccerBall::Force)
        .field("fadespeed", &SoccerBall::fadespeed)
        .field("lifetime", &SoccerBall::lifetime)
        .field("hasTriggered", &SoccerBall::hasTriggered)
        .field("startPos", &SoccerBall::startPos)
        .field("decreaseAlpha", &SoccerBall::decreaseAlpha)
        .field("alpha", &SoccerBall::alpha);
}

engine::Vector3 SoccerBall::KickForce(engine::Vector3 swipe, int force) {
    // A swipe of (3, 4, 0) with force 10 gives (30, 40, 50), since its length is 5; a longer swipe
    // therefore flies harder in every direction it has.
    return static_cast<float>(force) * engine::Vector3{swipe.x, swipe.y, glm::length(swipe)};
}

engine::Vector3 SoccerBall::WorldPointAtBallDepth(engine::Vector2 screenPoint) const {
    const engine::Camera* camera = engine::Camera::main();
    // Without a camera both ends of the swipe fall on the ball's own position, so a resting ball
    // gets a zero swipe and no kick.
    if (!camera) return transform().position();
    // Depth is measured along world z, which fits a camera looking along that axis.
    const float depth = transform().position().z - camera->transform().position().z;
    return camera->screenToWorldPoint(screenPoint, depth, engine::input().screenSize());
}

void SoccerBall::onColliderPointerDown(const engine::ColliderPointerEventData& e) { startPos = WorldPointAtBallDepth(e.position); }

void SoccerBall::onColliderPointerUp(const engine::ColliderPointerEventData& e) {
    const engine::Vector3 swipe = WorldPointAtBallDepth(e.position) - startPos;
    auto* body = object().getComponent<engine::Rigidbody>();
    // A tap without a swipe, or a ball already kicked, is no kick.
    if (engine::approxEqual(swipe, engine::Vector3{0.f}) || !body || !body->isKinematic()) return;
    // The kinematic flag doubles as the mark of an unkicked ball: clearing it lets the force act
    // and makes later releases return early.
    body->setIsKinematic(false);
    body->addForce(KickForce(swipe, Force));
    startRoutine(engine::Wait::forSeconds(lifetime), [this] {
        SwitchToTransparent();
        decreaseAlpha = true;
    });
    // Captures nothing of the ball; the controller is looked up on the main camera when the timer
    // fires.
    startRoutine(engine::Wait::forSeconds(kNextBallSeconds), [] {
        if (engine::Camera* camera = engine::Camera::main())
            if (auto* game = camera->object().getComponent<Soccer>()) game->spawnBall();
    });
}

void SoccerBall::SwitchToTransparent() {
    for (engine::MeshRenderer* renderer : object().getComponentsInChildren<engine::MeshRenderer>())
        for (engine::Material& material : renderer->materials()) {
            // Blending is switched on before the fade starts, because an opaque material would not
            // show the falling alpha.
            material.setFloat("_Mode", 3.f);
            material.setInt("_SrcBlend", 5);
            material.setInt("_DstBlend", 10);
            material.setInt("_ZWrite", 0);
            material.disableKeyword("_ALPHATEST_ON");
            material.enableKeyword("_ALPHABLEND_ON");
            material.disableKeyword("_ALPHAPREMULTIPLY_ON");
            material.renderQueue = 3000;
        }
}

void SoccerBall::update() {
    if (decreaseAlpha) {
        if (alpha > 0.f) {
            // Scaled by frame time, so the fade from 1 takes 1 / fadespeed seconds at any frame
            // rate: half a second at 2.
            alpha -= engine::time().deltaTime() * fadespeed;
            for (engine::MeshRenderer* renderer : object().getComponentsInChildren<engine::MeshRenderer>())
                renderer->setColor(renderer->getColor().withAlpha(alpha < 0.f ? 0.f : alpha));
        } else {
            // Comes a frame after alpha reaches zero or less, so the ball is fully clear before it
            // goes.
            engine::scenes().destroy(object());
        }
    }
    // The end of the match removes the ball whether it is waiting, flying or fading.
    if (Soccer::gameOver) engine::scenes().destroy(object());
}

}  // namespace Quorvik
