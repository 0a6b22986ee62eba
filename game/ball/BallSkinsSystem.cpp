#include "game/ball/BallSkinsSystem.hpp"

#include "game/actors/Ball.hpp"
#include "game/core/Progress.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/input/SpawnPoint.hpp"

namespace Quorvik {

int NextSkin(int current, int step, int count) {
    // Summed wide: a step as large as an int must not wrap round to a skin it never meant.
    const long long next = static_cast<long long>(current) + step;
    if (next >= count) return 0;
    if (next < 0) return count - 1;
    return static_cast<int>(next);
}

void BallSkinsSystem::run() {
    // A choice made before play is dropped with the run's events, not remembered.
    if (Runtime->GameState != GameState::Play) return;

    for (engine::ecs::Entity entity : _filter.iterate()) {
        const int step = entity.get<ChangeSkinEvent>().Value;
        const int count = Static->Ball ? static_cast<int>(Static->Ball->Skins.size()) : 0;
        if (count > 0) Progress::StepSkin([step, count](int current) { return NextSkin(current, step, count); });
        // Balls in flight keep theirs; the held ball and every later ball show the new one.
        if (SpawnPoint* spawn = Scene->SpawnPointControllDirection.get())
            if (Ball* held = spawn->Ball.get()) held->UpdateSkin();
    }
}

}  // namespace Quorvik
