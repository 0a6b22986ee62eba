#include "game/ball/BallSpawnSystem.hpp"

#include "engine/physics/Physics.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"

namespace Quorvik {

void BallSpawnSystem::run() {
    // A throw that completes after the level ended brings no ball.
    if (Runtime->GameState != GameState::Play) return;

    for (engine::ecs::Entity entity : _filter.iterate()) {
        const Ball* original = Static->Ball.get();
        if (!original) continue;
        engine::SceneObject& clone =
            engine::scenes().instantiate(original->object(), entity.get<SpawnEvent>().Point, engine::identityRotation());
        Ball* ball = clone.getComponent<Ball>();
        // Its entity, with BallComponent and the skin of the saved progress when it is playable.
        ball->Init(*World);
        if (EcsComponentsViewer* viewer = clone.getComponent<EcsComponentsViewer>()) viewer->Init();
        ball->Entity.get<GiveUpEvent>();

        // Drawn one component at a time, x first, from the game's one random stream.
        const float a = Static->AngularVelocityValue;
        engine::Vector3 spin;
        spin.x = engine::random().range(-a, a);
        spin.y = engine::random().range(-a, a);
        spin.z = engine::random().range(-a, a);
        if (ball->Rigidbody) ball->Rigidbody->setAngularVelocity(spin);
    }
}

}  // namespace Quorvik
