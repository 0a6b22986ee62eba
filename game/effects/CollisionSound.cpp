/*
 * Turns the start of a contact into one sound whose volume follows the body's speed. A contact has
 * to pass the silent-time, layer and clip checks first, and one that fails them starts no new
 * silence.
 */
#include "game/effects/CollisionSound.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/physics/Physics.hpp"

#include <glm/geometric.hpp>

namespace Quorvik {

void CollisionSound::describe(engine::Describe<CollisionSound>& d) {
    d.field("collisionTriggers", &CollisionSound::collisionTriggers)
        .field("source", &CollisionSound::source)
        .field("clip", &CollisionSound::clip)
        .field("velocityVolumeCurve", &CollisionSound::velocityVolumeCurve)
        .field("volumeAmp", &CollisionSound::volumeAmp)
        .field("velocityAmp", &CollisionSound::velocityAmp)
        .field("soundDelay", &CollisionSound::soundDelay);
}

void CollisionSound::onEnable() {
    // The flag, not the body, records the look-up, so an object without a rigid body is not
    // searched again at each enable.
    if (_bodyLookedUp) return;
    _bodyLookedUp = true;
    body = object().getComponent<engine::Rigidbody>();
}

void CollisionSound::onCollisionEnter(const engine::Collision& collision) {
    if (!canPlaySound) return;
    if (!collisionTriggers.contains(collision.object().layer)) return;
    if (clip.empty()) return;
    // The object's own speed as the contact is reported, not the speed of the impact.
    const float speed = body ? glm::length(body->velocity()) : 0.f;
    // With the default values a speed of 1 gives 1 * 0.5 = 0.5, the straight curve keeps 0.5, and
    // the volume is 0.5 * 0.8 = 0.4.
    const float volume = velocityVolumeCurve.evaluate(speed * velocityAmp) * volumeAmp;
    if (source) source->playOneShot(clip, volume);
    SoundPlayBuffer();
}

void CollisionSound::SoundPlayBuffer() {
    canPlaySound = false;
    startRoutine(engine::Wait::forSeconds(soundDelay), [this] { canPlaySound = true; });
}

}  // namespace Quorvik
