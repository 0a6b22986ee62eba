/*
 * Registers the level's authored fields for the engine's reflection, then at creation fills in
 * what depends on the scene's contents. InitializeSystem turns the ball effect on only when the
 * hoop count is above zero, so awake must have run before its init.
 */
#include "game/core/SceneData.hpp"

#include "game/ball/Hoop.hpp"
#include "game/ball/TargetRigidbody.hpp"
#include "game/effects/Pool.hpp"
#include "game/input/Mark.hpp"
#include "game/input/SpawnPoint.hpp"

namespace Quorvik {

void SceneData::describe(engine::Describe<SceneData>& d) {
    d.field("LevelType", &SceneData::LevelType)
        .field("SpawnPointControllDirection", &SceneData::SpawnPointControllDirection)
        .field("BallsCountToWin", &SceneData::BallsCountToWin)
        .field("Confetti", &SceneData::Confetti)
        .field("Targets", &SceneData::Targets)
        .field("Pool", &SceneData::Pool)
        .field("Marker", &SceneData::Marker)
        .field("TutorialThrows", &SceneData::TutorialThrows, {0, 1000});
}

void SceneData::awake() {
    // The first pool the scene holds; without one, whatever the scene set stays.
    if (Quorvik::Pool* found = engine::scenes().findObjectOfType<Quorvik::Pool>()) Pool = found;
    // Restarting from zero keeps a repeated call from adding to the old count; disabled hoops are
    // left out.
    Hoop = 0;
    for (const Quorvik::Hoop* hoop : engine::scenes().findObjectsOfType<Quorvik::Hoop>())
        if (hoop->enabled()) ++Hoop;
}

}  // namespace Quorvik
