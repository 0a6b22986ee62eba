// Small levels for the throwing tests: the game's real UI template and tuning data, a floor whose top
// is at y = 0, a spawn point 1.6 above it with its arc line, the held ball and the hand in a rig, and
// a landing marker. Pointer gestures go through the frame's real UI dispatch.
#pragma once

#include "../GameFixture.hpp"
#include "../LevelKit.hpp"

#include "engine/ecs/Ecs.hpp"
#include "engine/math/Math.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {
class LineRenderer;
class MeshRenderer;
}  // namespace engine

namespace Quorvik {
class SpawnPoint;
class Mark;
class CustomHand;
class Ball;
}  // namespace Quorvik

namespace throwkit {

using Json = nlohmann::json;

inline constexpr float kSpawnHeight = 1.6f;

struct LevelOptions {
    bool line = true;         // the spawn point carries its arc line
    bool floor = true;        // a floor 40 x 40 round the origin, top at y = 0, tagged "Floor"
    std::string hand = "prefabs/Hand";  // empty: no hand
};

// scenes/<name>.json with `extra` objects added (see throwkit::box).
void writeThrowLevel(test::GameFixture& fixture, const std::string& name, const Json& extra = Json::array(),
                     const LevelOptions& options = {});
// Writes, loads and starts the level: two frames for the hand to register, then the start control.
void playThrowLevel(test::GameFixture& fixture, const std::string& name = "Throw", const Json& extra = Json::array(),
                    const LevelOptions& options = {});

// A solid box with its top face at `top`.
Json box(const std::string& name, const std::string& tag, engine::Vector3 top, engine::Vector3 size);

Quorvik::SpawnPoint& spawnPoint(const test::GameFixture& fixture);
Quorvik::Ball& heldBall(const test::GameFixture& fixture);
engine::LineRenderer* line(const test::GameFixture& fixture);
Quorvik::Mark& marker(const test::GameFixture& fixture);
engine::SceneObject& knob(const test::GameFixture& fixture);
engine::ecs::World& world(const test::GameFixture& fixture);

// One frame each: the pointer goes down, moves, or goes up at a screen pixel.
void press(test::GameFixture& fixture, engine::Vector2 at);
void moveTo(test::GameFixture& fixture, engine::Vector2 at);
void release(test::GameFixture& fixture, engine::Vector2 at);
// A drag whose start is exactly `start`: pressed 15 pixels above it, then moved onto it (the
// dispatcher's begin drag and first drag go out together there).
void beginDragAt(test::GameFixture& fixture, engine::Vector2 start);

// The entities of the level's world carrying T (in the filter's order).
template <class T>
std::vector<engine::ecs::Entity> entitiesWith(const test::GameFixture& fixture) {
    std::vector<engine::ecs::Entity> out;
    for (engine::ecs::Entity e : world(fixture).filter({engine::ecs::typeId<T>()}, {}).iterate()) out.push_back(e);
    return out;
}

// Sample i (0.1 s apart) of the flight the arc preview draws from `from` at `velocity`: the thrown ball's
// flight as the physics steps it, 0.02 s at a time, under gravity and the ball template's drag of 0.05.
engine::Vector3 flightSample(engine::Vector3 from, engine::Vector3 velocity, int i);

// A trace line's array of three numbers.
engine::Vector3 vec3(const Json& array);

// Each component of a vector near the expected one.
::testing::AssertionResult near(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-3f);

}  // namespace throwkit
