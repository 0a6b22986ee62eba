/*
 * Checks the values the game's records start with, what SceneData gathers from a loaded scene and
 * which tuning values are accepted. The first tests build records directly or attach event
 * components to an entity in a bare world. The later ones write JSON through GameFixture and load
 * it, so parsing and validation take part. Tuning data comes through the shared asset library,
 * which is cleared before and after each of those loads.
 */
#include "../GameFixture.hpp"

#include "engine/ecs/Ecs.hpp"
#include "engine/scene/AssetLibrary.hpp"
#include "game/core/Components.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/effects/Pool.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;

TEST(Records, ANewRuntimeRecordStartsAtZeroBeforePlayAndShowsBallEffects) {
    // Built without arguments and const, so the checks see nothing but the record's own initial
    // values.
    const RuntimeData r;
    EXPECT_EQ(r.GameState, GameState::BeforePlay);
    EXPECT_EQ(r.FailsCount, 0);
    EXPECT_EQ(r.ChairCount, 0);
    EXPECT_EQ(r.Hoop, 0);
    EXPECT_EQ(r.StartMousePosition, engine::Vector2(0.f));
    EXPECT_EQ(r.CurrentMousePosition, engine::Vector2(0.f));
    EXPECT_EQ(r.Direction, engine::Vector3(0.f));
    EXPECT_EQ(r.DirectionMultiply, engine::Vector3(0.f));
    EXPECT_EQ(r.Power, 0.f);
    EXPECT_TRUE(r.ShowBallEffect);
}

TEST(Records, ANewTuningAssetHoldsTheGameDefaults) {
    const StaticData s;
    EXPECT_EQ(s.Levels, nullptr);
    EXPECT_FALSE(s.UIPrefab.isSet());
    EXPECT_FLOAT_EQ(s.FadeTime, 0.5f);
    EXPECT_FLOAT_EQ(s.AngularVelocityValue, 5.f);
    EXPECT_FLOAT_EQ(s.DestroyTimeDelay, 0.1f);
    EXPECT_FLOAT_EQ(s.TimeToWin, 2.f);
    EXPECT_FLOAT_EQ(s.TimeHoop, 2.f);
    // The default power lies between its own limits: 20 < 80 < 160.
    EXPECT_FLOAT_EQ(s.GiveUpPower, 80.f);
    EXPECT_FLOAT_EQ(s.GiveUpPowerMax, 160.f);
    EXPECT_FLOAT_EQ(s.GiveUpPowerMin, 20.f);
    EXPECT_FLOAT_EQ(s.GiveUpPowerCooldown, 0.5f);
    EXPECT_FLOAT_EQ(s.ArcHeight, 5.f);
    EXPECT_EQ(s.ArcResolution, 100);
    EXPECT_EQ(s.ArcColorGreen, engine::Color{});
    EXPECT_EQ(s.ArcColorRed, engine::Color{});
}

TEST(Records, EventComponentsStartZeroed) {
    engine::ecs::World world;
    const engine::ecs::Entity e = world.newEntity();
    // The first get attaches the component and later ones return the same one, so a single entity
    // serves all these checks.
    EXPECT_EQ(e.get<CollisionEvent>().Point, engine::Vector3(0.f));
    EXPECT_FALSE(e.get<CollisionEvent>().Collider.isSet());
    EXPECT_EQ(e.get<CollisionEvent>().EventType, TriggerEventType::Enter);
    EXPECT_EQ(e.get<TargetEvent>().Angle, 0.f);
    EXPECT_FALSE(e.get<TargetEvent>().IgnoreInCount);
    EXPECT_EQ(e.get<BallComponent>().Jumps, 0);
    EXPECT_EQ(e.get<ChangeGameStateEvent>().State, GameState::BeforePlay);
}

TEST(Records, SceneDataFindsThePoolAndCountsOnlyActiveEnabledHoops) {
    test::GameFixture game;
    // Three hoops, one of them on an inactive object, and two pools make both choices visible: the
    // count has to leave one hoop out, and the pool reference has to settle on one of two.
    game.write("scenes/Counting.json", R"({"objects": [
        {"name": "Level", "components": [{"type": "SceneData"}]},
        {"name": "First Pool", "components": [{"type": "Pool"}]},
        {"name": "Second Pool", "components": [{"type": "Pool"}]},
        {"name": "Hoop A", "components": [{"type": "Hoop"}, {"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Hoop B", "components": [{"type": "Hoop"}, {"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Hoop Off", "active": false, "components": [{"type": "Hoop"}, {"type": "BoxCollider", "isTrigger": true}]}
    ]})");
    game.load("Counting");
    const auto* data = game.object("Level").getComponent<SceneData>();
    EXPECT_EQ(data->Hoop, 2);
    // With two pools in the scene, the one listed first is taken.
    EXPECT_EQ(data->Pool.get(), game.object("First Pool").getComponent<Pool>());
}

// Every number of the tuning data has a range a playable game can use; a value outside it stops the
// load with the file, the field and the range, before the first drag could allocate an arc of 1e9 points.
struct TuningCase {
    const char* name;
    const char* field;
    // Raw JSON text rather than a number, so that 1e400 or a quoted string reaches the parser as
    // written.
    const char* value;
    const char* expected;  // empty: loads
};
class TuningRange : public ::testing::TestWithParam<TuningCase> {};

TEST_P(TuningRange, OutOfRangeIsALoadErrorNamingFieldAndRange) {
    test::GameFixture game;
    // Every case writes the same path, so an asset kept from an earlier load could be returned in
    // place of the new file.
    engine::assets().clear();
    const TuningCase& c = GetParam();
    game.write("data/Tuned.json", std::string("{\"") + c.field + "\": " + c.value + "}");
    try {
        const StaticData& data = engine::assets().dataAsset<StaticData>("data/Tuned");
        // Reached only when the load succeeded, which is right just for a case with an empty
        // expected text.
        EXPECT_STREQ(c.expected, "") << "loaded; ArcResolution " << data.ArcResolution;
    } catch (const engine::LoadError& e) {
        const std::string message = e.what();
        // A search by rfind from position 0 can match only at the very start, so this checks that
        // the message begins with the file name.
        EXPECT_EQ(message.rfind("data/Tuned.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(std::string(c.field) + ": " + c.expected), std::string::npos) << message;
        // With an empty expected text the search above would pass on the field name alone, so a
        // case that has to load must be failed here.
        EXPECT_STRNE(c.expected, "") << e.what();
    }
    // Keeps the tuned asset out of tests that run later in the same process.
    engine::assets().clear();
}

// The cases fail for different reasons. 1e400 does not fit a double, whose largest value is about
// 1.8e308; 1e39 fits a double but not a float, which ends near 3.4e38; 1e7 fits both and breaks
// only the field's limit of 10000. An ArcResolution of 1000 is the top of its range and still
// loads.
INSTANTIATE_TEST_SUITE_P(
    Cases, TuningRange,
    ::testing::Values(TuningCase{"ArcResolutionHuge", "ArcResolution", "1000000000", "expected a value from 2 to 1000"},
                      TuningCase{"ArcResolutionNegative", "ArcResolution", "-4", "expected a value from 2 to 1000"},
                      TuningCase{"ArcResolutionAtTheTop", "ArcResolution", "1000", ""},
                      TuningCase{"FadeTimeBeyondADouble", "FadeTime", "1e400", "the number 1e400 is out of range"},
                      TuningCase{"FadeTimeNegative", "FadeTime", "-1", "expected a value from 0 to 60"},
                      TuningCase{"PowerBeyondAFloat", "GiveUpPower", "1e39", "the number 1e+39 is too large"},
                      TuningCase{"PowerTooLarge", "GiveUpPowerMax", "1e7", "expected a value from 0 to 10000"},
                      TuningCase{"CooldownAsText", "GiveUpPowerCooldown", "\"long\"", "expected a number"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
