/*
 * Builds small levels as JSON and reaches into them once they run. writeLevelKit puts down the
 * shared prefabs and data, writeLevel writes a scene that refers to them, and the builders return
 * plain JSON objects for its object list. After the fixture has loaded the scene, gameOf is the
 * way in: the runtime data, the UI and new balls are all reached through the Game component it
 * finds. The pieces are tied together by name, so an object's name and the references to it must
 * change together.
 */
#include "LevelKit.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/platform/Trace.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Game.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

#include <algorithm>
#include <stdexcept>

namespace test {
namespace {
// Json::array is spelled out so that the three numbers become a list in x, y, z order, the form
// used for positions, sizes and rotations below.
Json vec(engine::Vector3 v) { return Json::array({v.x, v.y, v.z}); }

// Five screens, each a plain object switched on and off; the game screen holds the tutorial hint.
const char* kUiPrefab = R"({"object": {
  "name": "Test UI",
  "components": [{"type": "UI", "MenuScreen": "Test Menu", "GameScreen": "Test Game Screen", "WinScreen": "Test Win",
                  "LoseScreen": "Test Lose", "DebugScreen": "Test Debug"}],
  "children": [
    {"name": "Test Menu", "components": [{"type": "MenuScreen"}]},
    {"name": "Test Game Screen", "components": [{"type": "GameScreen", "Tutorial": "Test Game Screen/Test Tutorial"}],
     "children": [{"name": "Test Tutorial"}]},
    {"name": "Test Win", "components": [{"type": "WinScreen"}]},
    {"name": "Test Lose", "components": [{"type": "LoseScreen"}]},
    {"name": "Test Debug", "components": [{"type": "DebugScreen"}]}
  ]}})";

// Label names the child that carries the text, so renaming the child means changing both strings.
const char* kTrickPrefab = R"({"object": {
  "name": "Trick", "components": [{"type": "TrickEffect", "Label": "Trick Label", "AutoDestroyTime": 1}],
  "children": [{"name": "Trick Label", "components": [{"type": "TextLabel", "text": "x0"}]}]}})";

// The thrown ball as the game's template makes it (size, bounce, friction, drag, sweeping), with a mesh
// to tint; its references name only its root, so it reads the same from any folder.
const char* kBallPrefab = R"({"object": {
  "name": "Test Ball", "tag": "Ball", "layer": 8,
  "components": [
    {"type": "SphereCollider", "radius": 0.25, "material": {"bounciness": 0.45, "dynamicFriction": 0.4, "staticFriction": 0.4}},
    {"type": "Rigidbody", "mass": 1, "drag": 0.05, "angularDrag": 0.2, "collisionDetectionMode": "ContinuousDynamic"},
    {"type": "Animator", "controller": "@animations/Ball"},
    {"type": "MeshRenderer", "mesh": "Sphere", "color": [1, 0.45, 0.35, 1]},
    {"type": "Ball", "Animator": "Test Ball", "Rigidbody": "Test Ball"}
  ]}})";

// The same TrickEffect component as the trick label, told apart by its own child and fixed text.
const char* kNoJumpsPrefab = R"({"object": {
  "name": "No Jumps", "components": [{"type": "TrickEffect", "Label": "No Jumps Label", "AutoDestroyTime": 1}],
  "children": [{"name": "No Jumps Label", "components": [{"type": "TextLabel", "text": "No jumps!"}]}]}})";
}  // namespace

// The level names go into the list as they are; no scene file is made for them here, so a test
// that loads one must also call writeLevel with the same name.
void writeLevelKit(GameFixture& fixture, const std::vector<std::string>& levels) {
    fixture.write("prefabs/TestUI.json", kUiPrefab);
    fixture.write("prefabs/TestTrick.json", kTrickPrefab);
    fixture.write("prefabs/TestNoJumps.json", kNoJumpsPrefab);
    fixture.write("prefabs/TestBall.json", kBallPrefab);
    fixture.write("data/TestLevels.json", Json{{"Scenes", levels}}.dump());
    // Each @ reference is the path of a file written above without its .json ending, so a renamed
    // file must be renamed here too.
    fixture.write("data/TestStatic.json", Json{{"Levels", "@data/TestLevels"},
                                               {"UIPrefab", "@prefabs/TestUI"},
                                               {"Ball", "@prefabs/TestBall"},
                                               {"TrickEffect", "@prefabs/TestTrick"},
                                               {"NoJumpsEffect", "@prefabs/TestNoJumps"}}
                                             .dump());
}

// The names Game, Level and Confetti are taken: the components refer to the last two, and gameOf
// looks up the first. Objects passed in should use other names. They follow these three in the
// file, in the order given.
void writeLevel(GameFixture& fixture, const std::string& name, int ballsCountToWin, const std::vector<Json>& objects) {
    Json all = Json::array();
    all.push_back({{"name", "Game"},
                   {"components", Json::array({{{"type", "Game"}, {"_static", "@data/TestStatic"}, {"_scene", "Level"}}})}});
    all.push_back({{"name", "Level"},
                   {"components",
                    Json::array({{{"type", "SceneData"}, {"BallsCountToWin", ballsCountToWin}, {"Confetti", "Confetti"}}})}});
    all.push_back({{"name", "Confetti"}, {"active", false}});
    for (const Json& o : objects) all.push_back(o);
    fixture.write("scenes/" + name + ".json", Json{{"objects", all}}.dump(2));
}

// The collider's centre is lowered by half the height, which puts the top face at the origin. A
// chair's height of 0.3 gives a centre at y -0.15, so the solid part runs from -0.3 to 0.
Json box(const std::string& name, const std::string& tag, engine::Vector3 top, engine::Vector3 size) {
    return {{"name", name},
            {"tag", tag},
            {"position", vec(top)},
            {"components", Json::array({{{"type", "BoxCollider"}, {"size", vec(size)}, {"center", vec({0.f, -size.y / 2.f, 0.f})}}})}};
}

// Extends the array that box made, so the collider stays the first component, followed by the
// target and the chair.
Json chair(const std::string& name, engine::Vector3 seat, const std::string& next, float angle, bool ignoreInCount) {
    Json o = box(name, "Chair", seat, {1.2f, 0.3f, 1.2f});
    Json target = {{"type", "TargetRigidbody"}, {"Angle", angle}, {"IgnoreIncount", ignoreInCount}};
    // An empty name leaves the key out altogether, so the end of a chain holds no reference
    // instead of an empty one.
    if (!next.empty()) target["NextTarget"] = next;
    o["components"].push_back(target);
    o["components"].push_back({{"type", "WoodenChair"}});
    return o;
}

// The trigger reaches 0.8 to each side and up and down from the centre, but just 0.25 along z, so
// the opening faces along z. The Ring and Sparks paths are built from the hoop's own name and
// match the children added at the end.
Json hoop(const std::string& name, engine::Vector3 centre, bool singleUse, const std::string& next, float angle) {
    Json target = {{"type", "TargetRigidbody"}, {"Angle", angle}};
    if (!next.empty()) target["NextTarget"] = next;
    return {{"name", name},
            {"tag", "Hoop"},
            {"position", vec(centre)},
            {"components", Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec({1.6f, 1.6f, 0.5f})}},
                                        {{"type", "Hoop"},
                                         {"Disabled", singleUse},
                                         {"ViewObjects", Json::array({name + "/Ring"})},
                                         {"FX", name + "/Sparks"}},
                                        target})},
            {"children", Json::array({{{"name", "Ring"}},
                                      {{"name", "Sparks"}, {"components", Json::array({{{"type", "ParticleEffect"}}})}}})}};
}

// Each effect is added twice: as a child object and as a path in one of the two lists. pool(2, 1)
// makes Impact 0, Impact 1 and Removal 0, with the first two in CollisionFX and the last in
// DestroyFX.
Json pool(int impacts, int removals) {
    Json o = {{"name", "FX Pool"}, {"children", Json::array()}};
    // Started as arrays, because a default Json is null and a count of zero would then write null
    // instead of an empty list.
    Json collision = Json::array(), destroy = Json::array();
    for (int i = 0; i < impacts; ++i) {
        const std::string name = "Impact " + std::to_string(i);
        o["children"].push_back({{"name", name}, {"components", Json::array({{{"type", "ParticleEffect"}}})}});
        collision.push_back("FX Pool/" + name);
    }
    for (int i = 0; i < removals; ++i) {
        const std::string name = "Removal " + std::to_string(i);
        o["children"].push_back(
            {{"name", name}, {"rotation", vec({0.f, 90.f, 0.f})}, {"components", Json::array({{{"type", "ParticleEffect"}}})}});
        destroy.push_back("FX Pool/" + name);
    }
    o["components"] = Json::array({{{"type", "Pool"}, {"CollisionFX", collision}, {"DestroyFX", destroy}}});
    return o;
}

// Fails with an exception in both cases: object() throws when there is no object named Game, and
// the check here covers one without the component.
Quorvik::Game& gameOf(const GameFixture& fixture) {
    auto* game = fixture.object("Game").getComponent<Quorvik::Game>();
    if (!game) throw std::runtime_error("the level has no Game");
    return *game;
}

// The pointer is not checked, here or in uiOf, so the level must be loaded and its Game must
// already have set up its runtime data and UI.
Quorvik::RuntimeData& runtimeOf(const GameFixture& fixture) { return *gameOf(fixture).runtime(); }

Quorvik::UI& uiOf(const GameFixture& fixture) { return *gameOf(fixture).ui(); }

Quorvik::Ball& addBall(const GameFixture& fixture, engine::Vector3 position, engine::Vector3 velocity) {
    Quorvik::Game& game = gameOf(fixture);
    // The template comes from the level's own static data, so the ball is the one the loaded level
    // refers to.
    engine::SceneObject& clone =
        engine::scenes().instantiate(game._static->Ball->object(), position, engine::identityRotation());
    auto* ball = clone.getComponent<Quorvik::Ball>();
    // Binds the clone to the world the level's systems work on; without it the ball would be a
    // scene object with no tie to that world.
    ball->Init(*game._world);
    if (ball->Rigidbody) ball->Rigidbody->setVelocity(velocity);
    return *ball;
}

void advanceGameTime(float gameSeconds) {
    // In slices below the cap of one frame's game step.
    for (float left = gameSeconds; left > 1e-7f; left -= 0.25f)
        engine::time().beginFrame(std::min(left, 0.25f) / engine::time().timeScale());
}

void startPlay(GameFixture& fixture) {
    uiOf(fixture).StartGame();
    fixture.frames(1);
}

// The sink captures this, which is why the class cannot be copied and the destructor takes the
// sink away. The clock functions capture nothing and read the engine's time, so they stay valid
// after the log is gone.
TraceLog::TraceLog() {
    engine::setTraceClock([] { return engine::time().frameCount(); }, [] { return engine::time().timePrecise(); });
    engine::setTraceSink([this](const Json& line) { lines_.push_back(line); });
}
TraceLog::~TraceLog() { engine::setTraceSink(nullptr); }

// Returns copies in the order the lines arrived, so the result stays usable while more are
// collected. A line with no type counts as having an empty one.
std::vector<Json> TraceLog::ofType(const std::string& type) const {
    std::vector<Json> out;
    for (const Json& line : lines_)
        if (line.value("type", "") == type) out.push_back(line);
    return out;
}

}  // namespace test
