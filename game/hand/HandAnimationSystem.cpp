#include "game/hand/HandAnimationSystem.hpp"

#include "engine/anim/Anim.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/hand/CustomHand.hpp"
#include "game/input/SpawnPoint.hpp"

namespace Quorvik {

engine::Vector3 PullBack(engine::Vector3 launchVelocity) {
    engine::Vector3 pull = launchVelocity * kPullBackFactor;
    // A long fast drag would take the hand through the floor: it stops at the rig's reach.
    const float length = glm::length(pull);
    if (length > kMaxPullBack) pull *= kMaxPullBack / length;
    return pull;
}

void HandAnimationSystem::TweenGrip(float end) {
    engine::tweens()
        .to<float>(this, [this] { return _gripOffset; }, [this](float v) { _gripOffset = v; }, end, kGripDuration)
        .ease(engine::Ease::InOutSine);
}

void HandAnimationSystem::TweenPitch(float end, float duration) {
    engine::tweens()
        .to<float>(this, [this] { return _xRot; }, [this](float v) { _xRot = v; }, end, duration)
        .ease(engine::Ease::InOutSine);
}

void HandAnimationSystem::run() {
    if (Runtime->GameState != GameState::Play) return;

    SpawnPoint* spawn = Scene->SpawnPointControllDirection.get();
    Ball* held = spawn ? spawn->Ball.get() : nullptr;
    const engine::Ref<CustomHand>& hand = Scene->Hand;

    // The values of the last run (and of the tweens since) go to the scene first.
    if (CustomHand* h = hand.getEvenIfDestroying()) h->gripOffset = _gripOffset;
    if (spawn && spawn->Position) spawn->Position->setLocalPosition(_position);
    if (held) {
        const engine::Vector3 current = held->transform().eulerAngles();
        held->transform().setRotation(engine::euler(_xRot, current.y, current.z));
    }

    if (!hand) return;

    // Strictly after the cooldown's end: the first run past it shows the held ball again.
    if (_time < engine::time().time() && _isCooldown) {
        if (held) {
            if (held->SkinParent) held->SkinParent->setActive(true);
            if (held->Animator) held->Animator->setTrigger("In");
        }
        TweenGrip(kGripClosed);
        _isCooldown = false;
    }

    for (engine::ecs::Entity entity : _filter.iterate()) {
        switch (entity.get<TapToScreenEvent>().Type) {
            case TapType::OnBeginDrag:
                TweenGrip(kGripClosed);
                TweenPitch(kHeldPitchAiming, kAimPitchDuration);
                break;
            case TapType::OnDrag:
                // Shown by the next run's first step.
                _position = PullBack(Runtime->DirectionMultiply);
                break;
            case TapType::OnEndDrag:
                TweenGrip(kGripOpen);
                TweenPitch(kHeldPitchThrown, kThrowPitchDuration);
                engine::tweens()
                    .to<engine::Vector3>(this, [this] { return _position; }, [this](engine::Vector3 v) { _position = v; },
                                         engine::Vector3{0.f}, kSpringBackDuration)
                    .ease(engine::Ease::InOutSine)
                    .onComplete([this] { GiveUp(); });
                if (held && held->SkinParent) held->SkinParent->setActive(false);
                _time = engine::time().time() + Static->GiveUpPowerCooldown;
                _isCooldown = true;
                break;
            case TapType::OnPointerClick: break;
        }
    }
}

void HandAnimationSystem::GiveUp() {
    // Raised between runs, whatever the state: the spawn step decides whether a ball comes of it.
    SpawnPoint* spawn = Scene->SpawnPointControllDirection.get();
    if (!spawn || !World || World->isDestroyed()) return;
    World->newEntity().get<SpawnEvent>().Point = spawn->transform().position();
}

void HandAnimationSystem::destroy() { engine::tweens().kill(this); }

}  // namespace Quorvik
