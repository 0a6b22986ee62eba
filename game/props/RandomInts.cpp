/*
 * Rolls whole numbers with the top excluded: 0 to 3 gives 0, 1 or 2.
 */
#include "game/props/RandomInts.hpp"

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

void RandomInts::onStateEnter(engine::Animator& animator) {
    for (const RandomIntUnit& unit : RandomUnits) {
        if (unit.Disable) continue;
        animator.setInteger(unit.FloatName, engine::random().rangeInt(unit.MinInt, unit.MaxInt));
    }
}

}  // namespace Quorvik
