/*
 * Describes the throw point's ball and carrier references under their field names.
 */
#include "game/input/SpawnPoint.hpp"

#include "game/actors/Ball.hpp"

namespace Quorvik {

void SpawnPoint::describe(engine::Describe<SpawnPoint>& d) {
    d.field("Ball", &SpawnPoint::Ball).field("Position", &SpawnPoint::Position);
}

}  // namespace Quorvik
