/*
 * Switches the tutorial object off once at init; a missing UI, game screen or hint is simply
 * skipped.
 */
#include "game/flow/TutorialDisableSystem.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void TutorialDisableSystem::init() {
    if (UI && UI->GameScreen && UI->GameScreen->Tutorial) UI->GameScreen->Tutorial->setActive(false);
}

}  // namespace Quorvik
