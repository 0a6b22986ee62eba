// The order of the game's rules, written once. Read it top to bottom: each system sees what the
// systems above it raised in the same run; a removal point ends the life of a one-frame component,
// so a system below it never sees that component.
#include "game/core/Components.hpp"
#include "game/core/Game.hpp"
// The shared records, complete: the systems' injection (Injects) names their types.
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"
// The systems.
#include "game/ball/BallChairCountSystem.hpp"
#include "game/ball/BallCountSystem.hpp"
#include "game/ball/BallDestroySystem.hpp"
#include "game/ball/BallFallSystem.hpp"
#include "game/ball/BallForceToTargetSystem.hpp"
#include "game/ball/BallGiveUpSystem.hpp"
#include "game/ball/BallSkinsSystem.hpp"
#include "game/ball/BallSlopeSystem.hpp"
#include "game/ball/BallSpawnSystem.hpp"
#include "game/ball/BallTriggerSystem.hpp"
#include "game/ball/BallsDestroySystem.hpp"
#include "game/ball/HookCountSystem.hpp"
#include "game/ball/HoopSystem.hpp"
#include "game/effects/PoolCollisionFXSystem.hpp"
#include "game/effects/PoolDestroyFXSystem.hpp"
#include "game/flow/ChangeGameStateSystem.hpp"
#include "game/flow/InitializeSystem.hpp"
#include "game/flow/LoseSystem.hpp"
#include "game/flow/StartGameSystem.hpp"
#include "game/flow/WinSystem.hpp"
#include "game/hand/HandAnimationSystem.hpp"
#include "game/input/DirectionSystem.hpp"
#include "game/input/InputSystem.hpp"
#include "game/input/LineRenderViewSystem.hpp"
#include "game/input/PowerSliderSystem.hpp"
#include "game/input/SpawnPointRotationSystem.hpp"
#include "game/ui/UIBallCountSystem.hpp"

namespace Quorvik {

void buildUpdateGroup(engine::ecs::SystemGroup& group) {
    // Level start (initialisation only): binds the actors and asks for the first state.
    group.add<InitializeSystem>();

    // Input and aim: the gestures of the run become the launch velocity, the spawn point's heading
    // and the arc preview, all in this run.
    group.add<InputSystem>();
    group.add<DirectionSystem>();
    group.add<SpawnPointRotationSystem>();
    group.add<LineRenderViewSystem>();

    // The throwing hand; its spring-back raises SpawnEvent between runs, for the next one.
    group.add<HandAnimationSystem>();

    // A new ball, bound and spun here, is launched below (BallGiveUpSystem) in the same run.
    group.add<BallSpawnSystem>();
    group.add<BallSkinsSystem>();

    // Ball removal: falls and the clearing after play mark balls, the removal takes them out in this run.
    group.add<BallFallSystem>();
    group.add<BallsDestroySystem>();
    group.add<BallDestroySystem>();

    // Loop count and hoop passes.
    group.add<BallChairCountSystem>();
    group.add<HoopSystem>();

    // Guidance along the target chains; the launch after it, so a new ball has no target to follow.
    group.add<BallForceToTargetSystem>();
    group.add<BallGiveUpSystem>();
    group.add<BallSlopeSystem>();

    // Effects of the run's impacts and removals.
    group.add<PoolCollisionFXSystem>();
    group.add<PoolDestroyFXSystem>();

    // Goals: the win check sees single-use hoops used up in this run only at its next check.
    group.add<BallCountSystem>();
    group.add<HookCountSystem>();

    // HUD: after every counter of the run has moved.
    group.add<UIBallCountSystem>();

    // Power: set up as play starts, before StartGameSystem; the slider's changes come back in this run.
    group.add<PowerSliderSystem>();

    // Flow.
    group.add<StartGameSystem>();
    group.add<WinSystem>();

    // The win is applied above; nothing below may see it.
    group.oneFrame<WinEvent>();

    group.add<LoseSystem>();
    // The only writer of the state, last: every system above saw the state of the previous run.
    group.add<ChangeGameStateSystem>();

    // End of the run: one-frame events raised before or during it.
    group.oneFrame<DirectionEvent>()
        .oneFrame<GiveUpEvent>()
        .oneFrame<ChangePowerEvent>()
        .oneFrame<HoopCountEvent>()
        .oneFrame<SlopeEvent>()
        .oneFrame<ViewDirectionEvent>()
        .oneFrame<TapToScreenEvent>()
        .oneFrame<ChangeSkinEvent>()
        .oneFrame<FailEvent>()
        .oneFrame<SpawnEvent>()
        .oneFrame<DestroyEvent>()
        .oneFrame<ChangeGameStateEvent>()
        .oneFrame<LoseEvent>()
        .oneFrame<StartGameEvent>();
}

void buildFixedGroup(engine::ecs::SystemGroup& group) {
    // Contact classification only; the contacts it reads are removed by itself, so no removal points.
    group.add<BallTriggerSystem>();
}

}  // namespace Quorvik
