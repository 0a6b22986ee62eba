/*
 * Builds a small throw level as JSON, plays it and drives it with pointer events, one per frame.
 * The level is written to the fixture's scenes folder, loaded by name and run for two frames
 * before play starts. The lookups then find its parts by object name, so names in the level and in
 * the lookups have to agree; they also serve other levels that use the same names. The flight and
 * comparison helpers work out the expected arc apart from the game's own physics.
 */
#include "ThrowKit.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Game.hpp"
#include "game/input/Mark.hpp"
#include "game/input/SpawnPoint.hpp"
#include "game/ui/Knob.hpp"
#include "game/ui/UI.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace throwkit {
namespace {
// The order x, y, z is the one vec3 reads back.
Json vec(engine::Vector3 v) { return Json::array({v.x, v.y, v.z}); }
}  // namespace

// The object's origin is the centre of the top face, and the collider's centre is shifted down by
// half the height. With top y 5 and height 10 the box fills y -5 to 5, so a landing height in a
// test is simply the given y.
Json box(const std::string& name, const std::string& tag, engine::Vector3 top, engine::Vector3 size) {
    return {{"name", name},
            {"tag", tag},
            {"position", vec(top)},
            {"components", Json::array({{{"type", "BoxCollider"}, {"size", vec(size)}, {"center", vec({0.f, -size.y / 2.f, 0.f})}}})}};
}

// Only writes the scene file; nothing changes in the running game until the level is loaded.
void writeThrowLevel(test::GameFixture& fixture, const std::string& name, const Json& extra, const LevelOptions& options) {
    // The held ball is kinematic and free of gravity, so it stays in the hold instead of falling,
    // and a trigger, so it does not block what it touches.
    Json hold = {{"name", "Hold"},
                 {"children",
                  Json::array({{{"prefab", "prefabs/Ball"},
                                {"name", "Held Ball"},
                                {"override",
                                 {{"Ball", {{"_playable", false}}},
                                  {"Rigidbody", {{"isKinematic", true}, {"useGravity", false}}},
                                  {"SphereCollider", {{"isTrigger", true}}}}}}})}};
    if (!options.hand.empty()) hold["children"].push_back({{"prefab", options.hand}, {"name", "Hand"}});

    // The two paths spell out the nesting Rig, Hold, Held Ball below, so renaming or moving one of
    // these objects means changing them as well. The rig's offset holds the ball at (0.1, 1.3,
    // 0.45) while the spawn point is unturned, apart from the point where the arc begins.
    Json spawn = {{"name", "Spawn Point"},
                  {"position", vec({0.f, kSpawnHeight, 0.f})},
                  {"components",
                   Json::array({{{"type", "SpawnPoint"}, {"Ball", "Spawn Point/Rig/Hold/Held Ball"}, {"Position", "Spawn Point/Rig/Hold"}}})},
                  {"children", Json::array({{{"name", "Rig"}, {"position", vec({0.1f, -0.3f, 0.45f})}, {"children", Json::array({hold})}}})}};
    // Has to come before the spawn object is added to the list, because push_back stores a copy
    // and later changes would not reach the file.
    if (options.line) spawn["components"].push_back({{"type", "LineRenderer"}, {"width", 0.05}, {"color", "#3d3aa8"}});

    Json objects = Json::array();
    objects.push_back({{"name", "Game"}, {"components", Json::array({{{"type", "Game"}, {"_static", "@data/StaticData"}, {"_scene", "Level"}}})}});
    objects.push_back({{"name", "Level"},
                       {"components", Json::array({{{"type", "SceneData"},
                                                     {"SpawnPointControllDirection", "Spawn Point"},
                                                     {"BallsCountToWin", 9},
                                                     {"Confetti", "Confetti"}}})}});
    // Present because the Level object refers to it by name.
    objects.push_back({{"name", "Confetti"}, {"active", false}});
    // The top face is at y 0 and reaches 20 units each way from the origin. Without the floor, and
    // with no extra objects, a flight has nothing to land on.
    if (options.floor) objects.push_back(box("Floor", "Floor", {0.f, 0.f, 0.f}, {40.f, 0.2f, 40.f}));
    objects.push_back(spawn);
    // The Mark sits on an active parent and only its View child starts hidden, so the marker is
    // shown and hidden through View. At z -30 it lies off the floor and away from the landings the
    // tests expect, so a marker that was moved can be told from one left alone.
    objects.push_back({{"name", "Landing Mark"},
                       {"position", vec({0.f, 0.f, -30.f})},
                       {"components", Json::array({{{"type", "Mark"},
                                                     {"View", "Landing Mark/View"},
                                                     {"MeshRenderers", Json::array({"Landing Mark/View/Ring", "Landing Mark/View/Dot"})}}})},
                       {"children", Json::array({{{"name", "View"},
                                                  {"active", false},
                                                  {"children", Json::array({{{"name", "Ring"}, {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "Torus"}}})}},
                                                                            {{"name", "Dot"}, {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "Cylinder"}}})}}})}}})}});
    for (const Json& o : extra) objects.push_back(o);
    fixture.write("scenes/" + name + ".json", Json{{"objects", objects}}.dump(1));
}

void playThrowLevel(test::GameFixture& fixture, const std::string& name, const Json& extra, const LevelOptions& options) {
    writeThrowLevel(fixture, name, extra, options);
    fixture.load(name);
    fixture.frames(2);
    test::startPlay(fixture);
}

// Throws when the component is absent, so a broken level fails the test with a message instead of
// a null dereference.
Quorvik::SpawnPoint& spawnPoint(const test::GameFixture& fixture) {
    auto* spawn = fixture.object("Spawn Point").getComponent<Quorvik::SpawnPoint>();
    if (!spawn) throw std::runtime_error("the level has no SpawnPoint");
    return *spawn;
}

// Follows the spawn point's own reference and not the name "Held Ball", so it gives whichever ball
// that reference holds at the time.
Quorvik::Ball& heldBall(const test::GameFixture& fixture) {
    Quorvik::Ball* ball = spawnPoint(fixture).Ball.get();
    if (!ball) throw std::runtime_error("the spawn point holds no ball");
    return *ball;
}

// Hands back a pointer where its neighbours throw, because a level without a line is a valid case;
// callers must expect null.
engine::LineRenderer* line(const test::GameFixture& fixture) {
    return fixture.object("Spawn Point").getComponent<engine::LineRenderer>();
}

Quorvik::Mark& marker(const test::GameFixture& fixture) {
    auto* mark = fixture.object("Landing Mark").getComponent<Quorvik::Mark>();
    if (!mark) throw std::runtime_error("the level has no Mark");
    return *mark;
}

engine::SceneObject& knob(const test::GameFixture& fixture) {
    Quorvik::UI& ui = test::uiOf(fixture);
    if (!ui.GameScreen || !ui.GameScreen->Knob) throw std::runtime_error("the game screen has no knob");
    return ui.GameScreen->Knob->object();
}

engine::ecs::World& world(const test::GameFixture& fixture) { return *test::gameOf(fixture)._world; }

// Runs a whole frame around the event, so the game's systems have handled it by the time this
// returns.
void press(test::GameFixture& fixture, engine::Vector2 at) {
    fixture.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Down, at); });
}
void moveTo(test::GameFixture& fixture, engine::Vector2 at) {
    fixture.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Move, at); });
}
void release(test::GameFixture& fixture, engine::Vector2 at) {
    fixture.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Up, at); });
}

void beginDragAt(test::GameFixture& fixture, engine::Vector2 start) {
    // The extra 15 pixels take the following move past the drag threshold, so the drag begins
    // exactly at the requested point: for (300, 1100) the press is at 1115 and the move ends at
    // 1100.
    press(fixture, start + engine::Vector2{0.f, 15.f});
    moveTo(fixture, start);
}

engine::Vector3 vec3(const Json& array) {
    // Checked first, so that a malformed array is reported with its contents; an element that is
    // not a number makes get throw as well.
    if (!array.is_array() || array.size() != 3) throw std::runtime_error("not three numbers: " + array.dump());
    return {array[0].get<float>(), array[1].get<float>(), array[2].get<float>()};
}

engine::Vector3 flightSample(engine::Vector3 from, engine::Vector3 velocity, int i) {
    constexpr float kStep = 0.02f, kDrag = 0.05f;
    // Five steps of 0.02 s make one sample of 0.1 s, and i = 0 returns the start unchanged.
    for (int k = 0; k < 5 * i; ++k) {
        // Velocity is updated first and the position then moves with the new value; swapping the
        // two lines would shift each sample. Drag divides by 1.001 per step: a forward speed of 40
        // becomes about 39.96 and moves the ball about 0.8, or about 3.99 after one sample.
        velocity = (velocity + engine::kGravity * kStep) / (1.f + kDrag * kStep);
        from += velocity * kStep;
    }
    return from;
}

::testing::AssertionResult near(engine::Vector3 actual, engine::Vector3 expected, float tolerance) {
    const engine::Vector3 d = glm::abs(actual - expected);
    // Each axis is compared on its own, so the tolerance is a box and not a distance. A NaN fails
    // the comparison and is reported as a mismatch.
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << engine::toString(actual) << " is not within " << tolerance << " of "
                                         << engine::toString(expected);
}

}  // namespace throwkit
