#include "game/ball/BallSlopeSystem.hpp"

#include "engine/physics/Physics.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void BallSlopeSystem::run() {
    for (engine::ecs::Entity entity : _filter.iterate()) {
        const Quorvik::Ball* ball = entity.get<BallComponent>().Ball.get();
        if (engine::Rigidbody* body = ball ? ball->Rigidbody.get() : nullptr) body->setVelocity(engine::Vector3{0.f});
        // Until the ball leaves the slope or touches something else, no second stop.
        entity.get<SlopeFlag>();
    }
}

}  // namespace Quorvik
