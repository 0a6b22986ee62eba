#include "game/core/Game.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void Game::describe(engine::Describe<Game>& d) { d.field("_static", &Game::_static).field("_scene", &Game::_scene); }

void Game::start() {
    GameSounds::EnsureManager();
    _world = std::make_shared<engine::ecs::World>();
    _systems = std::make_unique<engine::ecs::SystemGroup>(*_world);
    _fixedSystems = std::make_unique<engine::ecs::SystemGroup>(*_world);
    _runtime = std::make_shared<RuntimeData>();

    // The level's UI is a clone of the template, owned by the scene like any other object.
    if (_static && _static->UIPrefab) {
        engine::SceneObject& clone = engine::scenes().instantiate(_static->UIPrefab->object());
        _ui = clone.getComponent<Quorvik::UI>();
    }

    // Each publication replaces what the previous level left in that slot.
    engine::services().set(_static);
    engine::services().set(_scene.get());
    engine::services().set(_runtime);
    engine::services().set(_world);

    // The fixed-step group gets only the world and its filters.
    buildFixedGroup(*_fixedSystems);
    _fixedSystems->init();

    buildUpdateGroup(*_systems);
    _systems->inject(_runtime.get()).inject(_static).inject(_scene.get()).inject(_ui.get());
    _systems->init();
}

Quorvik::UI* Game::ui() const { return _ui.get(); }

void Game::update() {
    if (_systems) _systems->run();
}

void Game::fixedUpdate() {
    if (_fixedSystems) _fixedSystems->run();
}

void Game::onDestroy() {
    if (_fixedSystems) {
        _fixedSystems->destroy();
        _fixedSystems.reset();
    }
    if (_systems) {
        _systems->destroy();
        _systems.reset();
        // The world object stays with the service registry until the next level replaces it;
        // destroyed, it holds no entities and every handle into it reads as dead.
        _world->destroy();
        _world.reset();
    }
}

}  // namespace Quorvik
