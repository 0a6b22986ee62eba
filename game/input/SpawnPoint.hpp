// The level's throw point: it turns toward the aim, carries the arc line and the held ball.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class Ball;

class SpawnPoint : public engine::Component {
public:
    engine::Ref<Quorvik::Ball> Ball;             // the ball shown in the hand before a throw
    engine::Ref<engine::Transform> Position;     // carries the held ball; the throw pulls it back

    static void describe(engine::Describe<SpawnPoint>& d);
};

}  // namespace Quorvik
