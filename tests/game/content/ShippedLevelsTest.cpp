// The shipped levels: the list the game plays, and what every level scene must hold to be playable and
// readable (a spawn point with its held ball, confetti, an effect pool, the landing marker, a main camera
// that frames every target, target chains that end or loop on level ground, hoops with their volumes).
#include "../GameFixture.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/CameraBrain.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/BallFallSystem.hpp"
#include "game/ball/Hoop.hpp"
#include "game/ball/TargetRigidbody.hpp"
#include "game/core/Components.hpp"
#include "game/core/Game.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"
#include "game/core/SceneData.hpp"
#include "game/hand/CustomHand.hpp"
#include "game/effects/Pool.hpp"
#include "game/input/Mark.hpp"
#include "game/input/SpawnPoint.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace Quorvik;

namespace {

// Holds the game's real data to the rules that make a level playable. The level names are read
// from the data folder and serve twice: one test compares the list with the scene files and the
// build order, and the ShippedLevel tests are repeated for each name, so a level added to the list
// is covered without new code. Each of those tests loads its level, runs two frames and then
// inspects or plays the live scene. Reading is forgiving: a missing or malformed file gives a
// value that is not an object instead of an exception, and the callers test for that.
nlohmann::json readAsset(const std::string& relative) {
    std::ifstream in(std::filesystem::path(QUORVIK_ASSETS_DIR) / relative);
    if (!in) return nlohmann::json();
    return nlohmann::json::parse(in, nullptr, false);
}

// An unreadable list gives no names, and then no per-level test is created at all; the check for
// twenty levels below is what fails in that case.
std::vector<std::string> shippedLevels() {
    const nlohmann::json levels = readAsset("data/Levels.json");
    std::vector<std::string> names;
    if (levels.is_object() && levels["Scenes"].is_array())
        for (const auto& n : levels["Scenes"]) names.push_back(n.get<std::string>());
    return names;
}

// Whether `point` shows on a portrait screen through `camera` (with a small margin at the edges).
bool inView(const engine::Camera& camera, engine::Vector3 point, float aspect) {
    const engine::Transform& t = camera.transform();
    // The point is moved into the camera's own space, where z is the distance straight ahead and x
    // and y are the offsets from the centre of the view.
    const engine::Vector3 local = glm::inverse(t.rotation()) * (point - t.position());
    // Points behind the camera must be dropped here, because dividing by a negative depth would
    // mirror them back onto the screen.
    if (local.z <= camera.nearClip) return false;
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    // The field of view is vertical, so the width is scaled by the aspect. At 60 degrees, depth 10
    // and aspect 0.5625, the visible half width is about 3.25: a point at x = 3 gives 0.92 and
    // shows, one at 3.2 gives 0.99 and falls in the margin.
    const float x = local.x / (local.z * tanHalf * aspect);
    const float y = local.y / (local.z * tanHalf);
    return std::abs(x) < 0.95f && std::abs(y) < 0.95f;
}

TEST(ShippedLevelList, TwentyLevelsInPlayOrderWithTheTestSceneBuiltButNotShipped) {
    const std::vector<std::string> levels = shippedLevels();
    ASSERT_EQ(levels.size(), 20u);
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        // Numbers below ten are padded with a zero, so index 0 gives Level01 and index 9 gives
        // Level10.
        EXPECT_EQ(levels[i], "Level" + std::string(number.size() < 2 ? "0" : "") + number);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QUORVIK_ASSETS_DIR) / "scenes" / (levels[i] + ".json")))
            << levels[i];
    }
    const nlohmann::json build = readAsset("scenes/Build.json");
    ASSERT_TRUE(build.is_object() && build["scenes"].is_array());
    std::vector<std::string> expected = {"Boot"};
    expected.insert(expected.end(), levels.begin(), levels.end());
    expected.push_back("Test");
    // The mini-games are built scenes too, reached from the level list, never played as levels.
    for (const char* miniGame : {"Basketball", "Soccer", "Bowling"}) expected.push_back(miniGame);
    // The whole list is compared, so the order counts as well as the names: Boot, the twenty
    // levels, Test and the three mini-games, 25 scenes in all.
    EXPECT_EQ(build["scenes"].get<std::vector<std::string>>(), expected);
}

class ShippedLevel : public ::testing::TestWithParam<std::string>, public test::GameFixture {
protected:
    void SetUp() override {
        load(GetParam());
        frames(2);  // creation, start, and the first runs of the level's groups
    }
    SceneData& scene() const {
        SceneData* data = engine::scenes().findObjectOfType<SceneData>();
        // An ASSERT cannot be used in a function that returns a value, so a level without its
        // SceneData throws, which GoogleTest reports as a failure of that test.
        if (!data) throw std::runtime_error(GetParam() + " has no SceneData");
        return *data;
    }
};

TEST_P(ShippedLevel, SpawnPointHoldsABallThatDoesNotPlay) {
    SceneData& data = scene();
    Game* game = engine::scenes().findObjectOfType<Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->_scene.get(), &data);
    EXPECT_GE(data.BallsCountToWin, 1);
    SpawnPoint* spawn = data.SpawnPointControllDirection.get();
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(spawn->Ball.get(), nullptr);
    // The ball in the spawn point is only for show; a playable one would fall under the rules for
    // thrown balls, such as the clearing outside play.
    EXPECT_FALSE(spawn->Ball->_playable);
    EXPECT_NE(spawn->Position.get(), nullptr);
    EXPECT_NE(spawn->object().getComponent<engine::LineRenderer>(), nullptr) << "the arc preview draws on the spawn point";
    EXPECT_NE(data.Hand.get(), nullptr) << "the hand registered itself";
}

TEST_P(ShippedLevel, ConfettiWaitsInactiveAndStartsWhenShown) {
    engine::SceneObject* confetti = scene().Confetti.get();
    ASSERT_NE(confetti, nullptr);
    EXPECT_FALSE(confetti->activeSelf());
    // The confetti is still inactive at this point, so the search is told to include inactive
    // objects.
    auto effects = confetti->getComponentsInChildren<engine::ParticleEffect>(true);
    ASSERT_FALSE(effects.empty());
    EXPECT_TRUE(effects.front()->playOnAwake);
    // Switching the object on is all that is done. The effect has to start by itself through
    // playOnAwake, and living particles a few frames later prove that it did.
    confetti->setActive(true);
    frames(3);
    EXPECT_GT(effects.front()->aliveCount(), 0u);
}

TEST_P(ShippedLevel, EffectPoolHasImpactsAndRemovals) {
    Pool* pool = scene().Pool.get();
    ASSERT_NE(pool, nullptr);
    ASSERT_FALSE(pool->CollisionFX.empty());
    ASSERT_FALSE(pool->DestroyFX.empty());
    // A list with entries is not enough, since a single empty reference in it is a failure too.
    for (const auto& fx : pool->CollisionFX) EXPECT_NE(fx.get(), nullptr);
    for (const auto& fx : pool->DestroyFX) EXPECT_NE(fx.get(), nullptr);
}

TEST_P(ShippedLevel, LandingMarkerIsFoundHiddenWithItsRenderers) {
    Mark* mark = scene().Marker.get();
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(mark->View.get(), nullptr);
    EXPECT_FALSE(mark->View->activeSelf());
    ASSERT_FALSE(mark->MeshRenderers.empty());
    for (const auto& r : mark->MeshRenderers) EXPECT_NE(r.get(), nullptr);
}

// An arc that leaves the level (thrown back over the player's shoulder) ends on the catch surface at the
// kill height: the marker goes there, red and with the cross, instead of staying where it last was.
TEST_P(ShippedLevel, AnArcIntoTheVoidEndsAtTheKillHeightMarkedAsAMiss) {
    Game* game = engine::scenes().findObjectOfType<Game>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->runtime(), nullptr);
    game->runtime()->GameState = GameState::Play;
    game->runtime()->DirectionMultiply = {0.f, 12.f, -25.f};
    // The event asks for the arc to be drawn as it is during a drag, using the aim set above: up,
    // and backwards along z. The state has to be Play before the frame that handles it.
    game->_world->newEntity().get<ViewDirectionEvent>().Type = DirectionType::OnDrag;
    frames(1);
    Mark* mark = scene().Marker.get();
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->View->activeSelf());
    EXPECT_NEAR(mark->transform().position().y, kKillHeight, 0.01f);
    for (const auto& r : mark->MeshRenderers) EXPECT_EQ(r->getColor(), game->_static->ArcColorRed) << r->object().name;
    const MarkCue* cue = mark->View->getComponentInChildren<MarkCue>();
    ASSERT_NE(cue, nullptr) << "the marker shows its shape too";
    EXPECT_TRUE(cue->Cross->activeSelf());
    EXPECT_FALSE(cue->Tick->activeSelf());
}

TEST_P(ShippedLevel, MainCameraFramesEveryTarget) {
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->object().compareTag("MainCamera"));
    // The shape of the screen is given here and not taken from the camera, so the result does not
    // depend on the size of the surface the tests render to.
    const float portrait = 1080.f / 1920.f;
    SceneData& data = scene();
    // Without this check a level with no targets would pass, because the loop would have nothing
    // to look at.
    ASSERT_FALSE(data.Targets.empty());
    for (const auto& target : data.Targets) {
        ASSERT_NE(target.get(), nullptr);
        EXPECT_TRUE(inView(*camera, target->transform().position(), portrait)) << target->object().name << " is off screen";
    }
    EXPECT_TRUE(inView(*camera, data.SpawnPointControllDirection->transform().position() + engine::Vector3{0.f, -0.3f, 0.45f},
                       portrait))
        << "the held ball shows";
}

// The aiming view stays the camera's own until the win; then the confetti's win view takes over and
// still shows every target.
TEST_P(ShippedLevel, TheWinViewTakesOverWithTheConfettiAndFramesEveryTarget) {
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    auto* brain = camera->object().getComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr) << "the main camera has no CameraBrain";
    // A virtual camera that is live this early would already be steering the view the player aims
    // with.
    EXPECT_EQ(brain->liveCamera(), nullptr) << "a virtual camera is live before the win";
    engine::SceneObject* confetti = scene().Confetti.get();
    ASSERT_NE(confetti, nullptr);
    confetti->setActive(true);
    frames(90);  // past the blend
    ASSERT_NE(brain->liveCamera(), nullptr);
    EXPECT_EQ(brain->liveCamera()->object().name, "Win View");
    // The targets are judged only when the blend is over; during it the camera is somewhere
    // between the two views.
    EXPECT_FALSE(brain->blending());
    const float portrait = 1080.f / 1920.f;
    for (const auto& target : scene().Targets)
        EXPECT_TRUE(inView(*camera, target->transform().position(), portrait)) << target->object().name << " is off the win view";
    EXPECT_TRUE(inView(*camera, confetti->transform().position(), portrait));
}

TEST_P(ShippedLevel, EveryChainEndsOrLoopsAndLoopsLieLevel) {
    const auto targets = engine::scenes().findObjectsOfType<TargetRigidbody>();
    ASSERT_FALSE(targets.empty());
    for (TargetRigidbody* start : targets) {
        std::vector<TargetRigidbody*> path;
        TargetRigidbody* at = start;
        // The walk stops at the end of the chain, at a target already visited, or when the path
        // outgrows the number of targets found. The last can happen only if a chain leads through
        // targets the search did not return.
        while (at && std::find(path.begin(), path.end(), at) == path.end() && path.size() <= targets.size()) {
            path.push_back(at);
            // A target that names itself would otherwise pass as a loop of one, which is always
            // level.
            EXPECT_NE(at->NextTarget.get(), at) << at->object().name << " names itself: a ball would stop dead on it";
            at = at->NextTarget.get();
        }
        if (!at) continue;  // the chain ends
        // A loop: the throw lands true only between targets at one height.
        const auto first = std::find(path.begin(), path.end(), at);
        ASSERT_NE(first, path.end()) << "the chain from " << start->object().name << " neither ends nor loops";
        for (auto it = first; it != path.end(); ++it)
            EXPECT_NEAR((*it)->transform().position().y, at->transform().position().y, 1e-3f)
                << (*it)->object().name << " in the loop through " << at->object().name;
    }
}

TEST_P(ShippedLevel, EveryHoopHasItsTriggerVolumeAndEffect) {
    // A level without hoops passes this loop untouched, and the count after it must then be zero.
    for (Hoop* hoop : engine::scenes().findObjectsOfType<Hoop>()) {
        const engine::BoxCollider* volume = hoop->object().getComponent<engine::BoxCollider>();
        ASSERT_NE(volume, nullptr) << hoop->object().name;
        EXPECT_TRUE(volume->isTrigger()) << hoop->object().name;
        EXPECT_NE(hoop->FX.get(), nullptr) << hoop->object().name;
        EXPECT_FALSE(hoop->ViewObjects.empty()) << hoop->object().name;
    }
    // SceneData keeps the number of hoops as a plain value, so adding or removing a hoop in a
    // scene has to change that value as well.
    EXPECT_EQ(scene().Hoop, static_cast<int>(engine::scenes().findObjectsOfType<Hoop>().size()));
}

// The level name is also the test name suffix, and GoogleTest accepts only letters, digits and
// underscores there, with no name used twice.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(shippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& level) { return level.param; });

}  // namespace
