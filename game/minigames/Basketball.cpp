/*
 * Describes just the ball template; the match's menus and labels are found by name.
 */
#include "game/minigames/Basketball.hpp"

namespace Quorvik {

void Basketball::describe(engine::Describe<Basketball>& d) { d.field("ball", &Basketball::ball); }

}  // namespace Quorvik
