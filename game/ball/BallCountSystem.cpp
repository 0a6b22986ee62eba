#include "game/ball/BallCountSystem.hpp"

#include "engine/platform/Log.hpp"
#include "game/core/Components.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void BallCountSystem::run() {
    if (Runtime->GameState != GameState::Play) return;
    const float now = engine::time().time();
    if (_time > now) return;
    _time = now + kWinCheckInterval;

    // Equality, not "at least": a pass too many between two checks spoils the hoop rule.
    if (Scene->Hoop >= 1 && Runtime->Hoop == Scene->Hoop) {
        World->newEntity().get<WinEvent>();
        engine::debug("WinEvent Hoop");
    } else if (Runtime->ChairCount >= Scene->BallsCountToWin) {
        World->newEntity().get<WinEvent>();
        engine::debug("WinEvent Loop");
    }
}

}  // namespace Quorvik
