// Small levels for the game's rule tests: the shared test assets (a UI with its five screens, trick
// labels, a level list, tuning data) and builders for the pieces a level is made of.
#pragma once

#include "GameFixture.hpp"

#include "engine/ecs/Ecs.hpp"
#include "engine/math/Math.hpp"
#include "game/core/Game.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Quorvik {
class Ball;
}  // namespace Quorvik

namespace test {

using Json = nlohmann::json;

// Writes prefabs/TestUI, prefabs/TestBall, prefabs/TestTrick, prefabs/TestNoJumps, data/TestLevels and
// data/TestStatic.
// The level list names `levels`, in order.
void writeLevelKit(GameFixture& fixture, const std::vector<std::string>& levels = {"Level A", "Level B"});

// scenes/<name>.json: the level's Game, its SceneData (object "Level"), an inactive "Confetti", and
// `objects`.
void writeLevel(GameFixture& fixture, const std::string& name, int ballsCountToWin, const std::vector<Json>& objects);

// A box with a solid collider, its top face at the object's origin (a seat, a floor, a slope).
Json box(const std::string& name, const std::string& tag, engine::Vector3 top, engine::Vector3 size);
// A chair of a target chain: a "Chair" box whose origin is the top of its seat.
Json chair(const std::string& name, engine::Vector3 seat, const std::string& next = "", float angle = 30.f,
           bool ignoreInCount = false);
// A hoop: a trigger box around its origin, tagged "Hoop", with a target link, a child "Ring" to hide
// when a single-use hoop is used up and a child "Sparks" effect played at each accepted entry.
Json hoop(const std::string& name, engine::Vector3 centre, bool singleUse = false, const std::string& next = "",
          float angle = 45.f);

// "FX Pool": a Pool with `impacts` impact effects ("FX Pool/Impact i") and `removals` removal effects
// ("FX Pool/Removal i", turned 90 degrees about y as authored).
Json pool(int impacts, int removals);

Quorvik::Game& gameOf(const GameFixture& fixture);
Quorvik::RuntimeData& runtimeOf(const GameFixture& fixture);
Quorvik::UI& uiOf(const GameFixture& fixture);

// A clone of the thrown-ball template at `position`, bound to the level's world, flying at `velocity`.
Quorvik::Ball& addBall(const GameFixture& fixture, engine::Vector3 position, engine::Vector3 velocity = engine::Vector3{0.f});

// A group of just the systems S..., on the level's world with the level's records injected, initialised:
// to run a few rules in isolation and look at the events between them (it has no removal points).
template <class... S>
std::unique_ptr<engine::ecs::SystemGroup> rig(const GameFixture& fixture) {
    Quorvik::Game& game = gameOf(fixture);
    auto group = std::make_unique<engine::ecs::SystemGroup>(*game._world);
    (group->add<S>(), ...);
    group->inject(game.runtime()).inject(game._static).inject(game._scene.get()).inject(game.ui());
    group->init();
    return group;
}
// How many entities of the level's world carry T.
template <class T>
size_t countOf(const GameFixture& fixture) {
    return gameOf(fixture)._world->filter({engine::ecs::typeId<T>()}, {}).count();
}

// Moves game time on by `gameSeconds` without running a frame: nothing runs, nothing is removed.
void advanceGameTime(float gameSeconds);

// Presses start and runs the frame that applies it.
void startPlay(GameFixture& fixture);

// Collects trace lines while it lives.
class TraceLog {
public:
    TraceLog();
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    const std::vector<Json>& lines() const { return lines_; }
    std::vector<Json> ofType(const std::string& type) const;

private:
    std::vector<Json> lines_;
};

}  // namespace test
