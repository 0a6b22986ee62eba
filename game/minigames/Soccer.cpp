/*
 * Exposes the ball template to scene files; match behaviour comes from MatchController.
 */
#include "game/minigames/Soccer.hpp"

namespace Quorvik {

void Soccer::describe(engine::Describe<Soccer>& d) { d.field("soccerBall", &Soccer::soccerBall); }

}  // namespace Quorvik
