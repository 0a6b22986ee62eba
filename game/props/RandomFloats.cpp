/*
 * Rolls again on each entry; if two enabled units name the same parameter, the later one wins.
 */
#include "game/props/RandomFloats.hpp"

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

void RandomFloats::onStateEnter(engine::Animator& animator) {
    for (const RandomFloatUnit& unit : RandomUnits) {
        if (unit.Disable) continue;
        animator.setFloat(unit.FloatName, engine::random().range(unit.MinFloat, unit.MaxFloat));
    }
}

}  // namespace Quorvik
