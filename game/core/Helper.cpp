#include "game/core/Helper.hpp"

#include "engine/platform/Log.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/core/Progress.hpp"

namespace Quorvik {

int Helper::LevelIndex(const Levels& levels, int level) {
    const int n = static_cast<int>(levels.Scenes.size());
    if (n == 0 || level < 0) return 0;
    return level % n;
}

void Helper::LoadCurrentLevel(const Levels& levels) {
    if (levels.Scenes.empty()) {
        // The game cannot choose a level from an empty list; this is caught at start-up already.
        engine::log("no level to load: the level list (data/Levels) holds no scene names");
        return;
    }
    engine::scenes().requestLoad(levels[LevelIndex(levels, Progress::CurrentLevel())]);
}

void Helper::LoadLevel(const Levels& levels, int level) {
    Progress::CurrentLevel(level);
    LoadCurrentLevel(levels);
}

void Helper::RestartLevel() {
    if (engine::Scene* scene = engine::scenes().activeScene()) engine::scenes().requestLoad(scene->name());
}

}  // namespace Quorvik
