#include "game/ball/HookCountSystem.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void HookCountSystem::run() {
    // One per used-up hoop; the events are one-frame and go at the end of the run.
    Runtime->ChairCount += static_cast<int>(_filter.count());
}

}  // namespace Quorvik
