// Every component type of the game: plain value records carried by entities.
//
// `...Event` names something that happened, `...Flag` a state kept on an entity until removed;
// `ActorRef` and `BallComponent` are the lasting parts of an actor's entity. Lifetimes:
//   one-frame            removed by the update group at its removal point (see GamePipeline.cpp)
//   destroyed by consumer  the consuming system destroys the event entity
//   pending until consumed  stays until its consumer removes it
#pragma once

#include "engine/math/Math.hpp"
#include "engine/scene/Object.hpp"
#include "game/core/Enums.hpp"

namespace engine {
class Collider;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace Quorvik {

class Ball;

// --- lasting parts of actor entities -----------------------------------------------------------
struct ActorRef {
    engine::Ref<engine::Transform> Value;  // left empty by the binding
};
struct BallComponent {
    engine::Ref<Quorvik::Ball> Ball;
    int Jumps = 0;  // counted hops along target chains
};

// --- contacts (pending until the classifier removes them; one of each kind at a time) ----------
struct TriggerEvent {
    engine::Ref<engine::Collider> Collider;
    TriggerEventType EventType = TriggerEventType::Enter;
};
struct CollisionEvent {
    engine::Vector3 Point{0.f};
    engine::Vector3 Normal{0.f};
    engine::Ref<engine::Collider> Collider;
    TriggerEventType EventType = TriggerEventType::Enter;
};

// --- ball state ------------------------------------------------------------------------------------
struct CollisionFXEvent {  // destroyed by consumer
    engine::Vector3 Point{0.f};
    engine::Vector3 Normal{0.f};
};
struct TargetEvent {  // pending until consumed, overwritten when raised again
    engine::Vector3 TargetPosition{0.f};
    float Angle = 0.f;
    bool IgnoreInCount = false;
};
struct ChairFlag {};
struct SlopeEvent {};  // one-frame
struct SlopeFlag {};

// --- input and aim (one-frame) ---------------------------------------------------------------------
struct TapToScreenEvent {
    TapType Type = TapType::OnBeginDrag;
};
struct DirectionEvent {};
struct ViewDirectionEvent {
    DirectionType Type = DirectionType::OnBegin;
};

// --- balls (one-frame unless noted) ----------------------------------------------------------------
struct SpawnEvent {
    engine::Vector3 Point{0.f};
};
struct GiveUpEvent {};
struct ChangeSkinEvent {
    int Value = 0;
};
struct ChangePowerEvent {
    float Value = 0.f;
};
struct DestroyEvent {};
struct DestroyFXEvent {  // destroyed by consumer
    engine::Vector3 Position{0.f};
};
struct FailEvent {};
struct HoopEvent {};  // destroyed by consumer
struct HoopCountEvent {};

// --- flow (one-frame) --------------------------------------------------------------------------------
struct WinEvent {};
struct LoseEvent {};
struct StartGameEvent {};
struct ChangeGameStateEvent {
    Quorvik::GameState State = Quorvik::GameState::BeforePlay;
};

// --- kept for the camera, outline and control features; nothing raises them -----------------------
struct SwitchCameraEvent {  // destroyed by consumer
    engine::Ref<engine::VirtualCamera> TargetCamera;
    engine::Ref<engine::Transform> LookAt;
};
struct OutlineTargetsEvent {
    bool Value = false;
};
struct ChangeControllEvent {
    bool Value = false;
};
struct DisableOutlineTargetsEvent {};
struct DisableViewDirectionEvent {};
struct ShootEvent {};

}  // namespace Quorvik
