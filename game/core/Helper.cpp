#include "game/core/Helper.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/core/Progress.hpp"
#include "game/ui/Fader.hpp"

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
    LoadScene(levels[LevelIndex(levels, Progress::CurrentLevel())]);
}

void Helper::LoadLevel(const Levels& levels, int level) {
    Progress::CurrentLevel(level);
    LoadCurrentLevel(levels);
}

void Helper::RestartLevel() {
    if (engine::Scene* scene = engine::scenes().activeScene()) LoadScene(scene->name());
}

void Helper::LoadScene(const std::string& name) {
    // Behind the scene's fader when it has one (a fade to white, then the load); at once otherwise.
    if (engine::Animator* fade = Fader::animator.get(); fade && fade->isActiveAndEnabled()) {
        Fader::LoadScene(name);
        return;
    }
    engine::scenes().requestLoad(name);
}

}  // namespace Quorvik
