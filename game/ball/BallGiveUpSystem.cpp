#include "game/ball/BallGiveUpSystem.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/platform/Platform.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/ui/SoundVibroToggle.hpp"

namespace Quorvik {
namespace {
nlohmann::json Array(engine::Vector3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// A light tap, felt only where the device can give one (no plain vibration instead); controllers rumble.
constexpr engine::HapticOptions kLaunchHaptic{.fallbackToVibration = false, .rumbleControllers = true, .controllerId = -1};
}  // namespace

void BallGiveUpSystem::run() {
    // In any state: the mark only exists in the run that spawned the ball.
    for (engine::ecs::Entity entity : _filter.iterate()) {
        Ball* ball = entity.get<BallComponent>().Ball.get();
        engine::Rigidbody* body = ball ? ball->Rigidbody.get() : nullptr;
        if (body) body->setVelocity(Runtime->DirectionMultiply);
        // The vibration switch is the player's: off, no haptic is asked for at all.
        if (SoundVibroToggle::VibroOn()) engine::haptics().impact(engine::HapticImpact::Light, kLaunchHaptic);
        GameSounds::Play(GameSounds::Cue::Throw);
        entity.remove<TargetEvent>();

        if (ball && engine::tracing())
            engine::trace("launch", {{"position", Array(ball->transform().position())},
                                     {"velocity", Array(body ? body->velocity() : engine::Vector3{0.f})},
                                     {"spin", Array(body ? body->angularVelocity() : engine::Vector3{0.f})}});
    }
}

}  // namespace Quorvik
