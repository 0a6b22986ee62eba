// The entry of the game's own logic in every level scene: builds the entity world, both system
// groups and the level's RuntimeData, publishes the shared records, runs the groups, tears them down.
#pragma once

#include "engine/ecs/Ecs.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <memory>

namespace Quorvik {

struct StaticData;
struct RuntimeData;
class SceneData;
class UI;

class Game : public engine::Component {
public:
    std::shared_ptr<engine::ecs::World> _world;
    std::unique_ptr<engine::ecs::SystemGroup> _systems;       // the update group
    std::unique_ptr<engine::ecs::SystemGroup> _fixedSystems;  // the fixed-step group
    StaticData* _static = nullptr;
    engine::Ref<SceneData> _scene;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;

    // The level's records while it runs (tests, traces).
    RuntimeData* runtime() const { return _runtime.get(); }
    Quorvik::UI* ui() const;

    static void describe(engine::Describe<Game>& d);

private:
    std::shared_ptr<RuntimeData> _runtime;
    engine::Ref<Quorvik::UI> _ui;
};

// Appends the update group's systems and one-frame removals, in the order the game runs them.
void buildUpdateGroup(engine::ecs::SystemGroup& group);
// Appends the fixed-step group's systems.
void buildFixedGroup(engine::ecs::SystemGroup& group);

}  // namespace Quorvik
