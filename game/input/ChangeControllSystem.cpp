/*
 * Visits each entity in the filter and leaves it unchanged.
 */
#include "game/input/ChangeControllSystem.hpp"

namespace Quorvik {

void ChangeControllSystem::run() {
    for (engine::ecs::Entity entity : _filter.iterate()) (void)entity;
}

}  // namespace Quorvik
