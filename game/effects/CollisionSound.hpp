// An impact sound for an object with a rigid body: when it starts touching something on the chosen
// layers it plays its clip, louder the faster it moves, then stays silent for a moment so that a burst of
// contacts makes one sound. It works on its own, through the physics and the audio; the game's ball
// carries one per kind of surface (its layers), each with its own clip.
#pragma once

#include "engine/anim/Curve.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/scene/SceneGraph.hpp"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace Quorvik {

class CollisionSound : public engine::Component {
public:
    engine::LayerMask collisionTriggers = engine::LayerMask::everything();
    engine::Ref<engine::AudioSource> source;
    engine::AudioClip clip;  // empty: no sound
    engine::Curve velocityVolumeCurve = engine::Curve::linear(0.f, 0.f, 1.f, 1.f);
    float volumeAmp = 0.8f;
    float velocityAmp = 0.5f;
    float soundDelay = 0.1f;  // game seconds
    engine::Ref<engine::Rigidbody> body;
    bool canPlaySound = true;

    void onEnable() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    static void describe(engine::Describe<CollisionSound>& d);

private:
    // The silent time: it belongs to the object, so deactivating the object ends it for good.
    void SoundPlayBuffer();
    bool _bodyLookedUp = false;
};

}  // namespace Quorvik
