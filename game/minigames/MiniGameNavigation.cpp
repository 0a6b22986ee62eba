#include "game/minigames/MiniGameNavigation.hpp"

#include "engine/platform/Log.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/core/Helper.hpp"
#include "game/core/StaticData.hpp"

namespace Quorvik {

void OpenMiniGame(const std::string& scene) { engine::scenes().requestLoad(scene); }

void BackToLevel() {
    // A mini-game scene holds no level, so the tuning data comes from its asset rather than the registry.
    try {
        const StaticData& data = engine::assets().dataAsset<StaticData>("data/StaticData");
        if (data.Levels && !data.Levels->Scenes.empty()) {
            Helper::LoadCurrentLevel(*data.Levels);
            return;
        }
        engine::log("back to the level: data/StaticData names no level list");
    } catch (const engine::LoadError& e) {
        engine::log(std::string("back to the level: ") + e.what());
    }
}

}  // namespace Quorvik
