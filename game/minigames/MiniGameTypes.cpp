/*
 * Registers the mini-games' component classes with the engine's type registry, each under a fixed
 * string. A new component needs a line here before a scene file can name it, and changing a string
 * breaks the files that use the old one.
 */
#include "game/minigames/MiniGameTypes.hpp"

#include "game/minigames/Basket.hpp"
#include "game/minigames/Basketball.hpp"
#include "game/minigames/BowlingManager.hpp"
#include "game/minigames/BowlingRoll.hpp"
#include "game/minigames/MiniGameButton.hpp"
#include "game/minigames/MiniGameLink.hpp"
#include "game/minigames/PinCounter.hpp"
#include "game/minigames/Shooting.hpp"
#include "game/minigames/Soccer.hpp"
#include "game/minigames/SoccerBall.hpp"
#include "game/minigames/Target.hpp"

namespace Quorvik {

void registerMiniGameTypes() {
    // Makes repeated calls harmless: the first one registers, later ones return at once.
    static bool done = false;
    if (done) return;
    done = true;
    auto& t = engine::types();
    // Basketball and soccer.
    t.component<Basketball>("Basketball");
    t.component<Shooting>("Shooting");
    t.component<Basket>("Basket");
    t.component<Soccer>("Soccer");
    t.component<SoccerBall>("SoccerBall");
    t.component<Target>("Target");
    // Bowling.
    t.component<BowlingManager>("BowlingManager");
    t.component<BowlingRoll>("BowlingRoll");
    t.component<PinCounter>("PinCounter");
    // Buttons of the mini-game scenes, and the level list's way in.
    t.component<MiniGameButton>("MiniGameButton");
    t.component<MiniGameLink>("MiniGameLink");
}

}  // namespace Quorvik
