#include "game/flow/InitializeSystem.hpp"

#include "game/actors/Actor.hpp"
#include "game/core/Components.hpp"
#include "game/core/Progress.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/input/Mark.hpp"
#include "game/ui/UI.hpp"

#include <cmath>

namespace Quorvik {

void InitializeSystem::init() {
    // Each actor gets one entity: one already bound to a live entity keeps it.
    for (Actor* actor : engine::scenes().findObjectsOfType<Actor>())
        if (!actor->IsAlive()) actor->Init(*World);

    for (Screen* screen : engine::scenes().findObjectsOfType<Screen>()) screen->Init(World);

    // Without a marker in the scene, whatever the scene set stays.
    if (Mark* marker = engine::scenes().findObjectOfType<Mark>()) Scene->Marker = marker;

    // Global: it stays in force for the rest of the run of the game.
    engine::time().setTimeScale(kGameTimeScale);

    // A stored 0 means no power was saved for this level, and so does a value that is no number (a NaN,
    // or a NULL written by another program); any other value, a negative one too, stands until play
    // starts, when the slider's range holds it.
    const float stored = Progress::GiveUpPower();
    Runtime->Power = stored == 0.f || !std::isfinite(stored) ? Static->GiveUpPower : stored;

    World->newEntity().get<ChangeGameStateEvent>().State = GameState::BeforePlay;

    Runtime->ShowBallEffect = Scene->Hoop > 0;
}

}  // namespace Quorvik
