// What the UI tests share: a level that runs the game (its UI is the real template), an empty scene
// with the template cloned into it, and small readers of the world and the UI tree.
#pragma once

#include "../GameFixture.hpp"

#include "engine/ecs/Ecs.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/Game.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace uitest {

// The game's entry and the level's settings; Game clones the UI template at its start.
inline const char* kLevelScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "Game", "_static": "@data/StaticData", "_scene": "Level"}]},
  {"name": "Level", "components": [{"type": "SceneData", "BallsCountToWin": 3}]}
]})";

inline const char* kEmptyScene = R"({"objects": []})";

// A running level: loaded, and one frame played so that the game has started.
struct Level {
    Quorvik::Game* game = nullptr;
    Quorvik::SceneData* data = nullptr;
    Quorvik::UI& ui() const { return *game->ui(); }
    Quorvik::RuntimeData& runtime() const { return *game->runtime(); }
};

inline Level startLevel(test::GameFixture& fixture) {
    fixture.write("scenes/Level.json", kLevelScene);
    fixture.load("Level");
    fixture.frames(1);
    Level level{fixture.object("Game").getComponent<Quorvik::Game>(), fixture.object("Level").getComponent<Quorvik::SceneData>()};
    if (!level.game || !level.game->ui() || !level.game->runtime()) throw std::runtime_error("the level did not start");
    return level;
}

// The UI template cloned into an empty scene, with the tuning data published as a level would.
inline Quorvik::UI& cloneUi(test::GameFixture& fixture) {
    fixture.write("scenes/Empty.json", kEmptyScene);
    if (!engine::scenes().activeScene()) fixture.load("Empty");
    engine::services().set(&engine::assets().dataAsset<Quorvik::StaticData>("data/StaticData"));
    engine::SceneObject& clone = engine::scenes().instantiate(engine::assets().prefab("prefabs/UI"));
    return *clone.getComponent<Quorvik::UI>();
}

inline engine::SceneObject& child(engine::SceneObject& root, const std::string& path) {
    engine::SceneObject* o = root.find(path);
    if (!o) throw std::runtime_error("no \"" + path + "\" under \"" + root.name + "\"");
    return *o;
}

// The entities of the world carrying T.
template <class T>
std::vector<engine::ecs::Entity> entitiesWith(engine::ecs::World& world) {
    std::vector<engine::ecs::Entity> out;
    for (engine::ecs::Entity e : world.filter({engine::ecs::typeId<T>()}, {}).iterate()) out.push_back(e);
    return out;
}

inline engine::ecs::World& gameWorld() {
    auto* world = engine::services().get<engine::ecs::World>();
    if (!world) throw std::runtime_error("no entity world published");
    return *world;
}

// A press and release on the centre of a UI element, dispatched as step 1 of a frame would.
inline void tap(engine::SceneObject& element) {
    engine::layoutUi();
    const engine::Vector2 at = element.getComponent<engine::UiRect>()->worldRect().center();
    engine::input().beginFrame();
    engine::input().pushPointer(engine::PointerEvent::Type::Down, at);
    engine::input().pushPointer(engine::PointerEvent::Type::Up, at);
    engine::EventSystem::processInput();
}

}  // namespace uitest
