/*
 * Registers the engine's types and then the game's, once per process, so that a command or session
 * can call it before building objects.
 */
#include "app/Registration.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/GameTypes.hpp"
#include "game/minigames/MiniGameTypes.hpp"

namespace Quorvik::app {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    // Later calls return at the check above and register nothing twice.
    done = true;
    engine::registerPhysicsTypes();
    engine::registerUiTypes();
    engine::registerAnimTypes();
    engine::registerRenderTypes();
    registerGameTypes();
    // The mini-games (basketball, soccer, bowling), outside the level flow.
    registerMiniGameTypes();
}

}  // namespace Quorvik::app
