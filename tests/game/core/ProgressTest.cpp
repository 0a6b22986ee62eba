/*
 * Checks the player's saved progress and the code that turns it into a scene to open. Progress
 * keeps its values in the engine's settings store; Helper and the Boot component take the level
 * counter from there, reduce it to a position in the level list and request that scene. The
 * counter may run past the end of the list: 7 stays stored while the scene at index 2 of five
 * plays. Such a request is carried out when a frame runs, so the tests step one frame before they
 * look at the active scene. Tests that touch the store create a GameFixture first and rely on it
 * for an empty store.
 */
#include "../GameFixture.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/platform/Settings.hpp"
#include "game/core/Helper.hpp"
#include "game/core/Progress.hpp"

#include <gtest/gtest.h>

#include <climits>

using namespace Quorvik;
using test::GameFixture;

namespace {
// The names match the scene files that writeLevels creates, and the expected indices below are
// worked out from the length of 5.
Levels fiveLevels() { return Levels{{"L0", "L1", "L2", "L3", "L4"}, 0}; }

// Each scene holds one Marker object, which lets a test tell a freshly built scene from one it has
// altered.
void writeLevels(GameFixture& game) {
    for (const char* name : {"L0", "L1", "L2", "L3", "L4"})
        game.write(std::string("scenes/") + name + ".json", R"({"objects": [{"name": "Marker"}]})");
}
}  // namespace

struct LevelCase {
    int stored;
    int expectedIndex;
};
class LevelWrap : public ::testing::TestWithParam<LevelCase> {};

// LevelIndex gets all it needs as arguments, so no fixture is made. Stored 7 in a list of 5 gives
// 7 % 5 = 2. For -13 the C++ remainder is -3, which is no valid index, so negative values need
// their own rule and give 0.
TEST_P(LevelWrap, SavedLevelPlaysItsPositionModuloTheList) {
    EXPECT_EQ(Helper::LevelIndex(fiveLevels(), GetParam().stored), GetParam().expectedIndex);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelWrap,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{4, 4}, LevelCase{5, 0}, LevelCase{7, 2},
                                           LevelCase{12, 2},
                                           // A level button whose scene is missing stores -1: play the first.
                                           LevelCase{-1, 0}, LevelCase{-13, 0}));

TEST(Progress, PowerKeyFollowsTheStoredLevelCounter) {
    GameFixture game;
    Progress::CurrentLevel(7);
    EXPECT_EQ(Progress::GiveUpPowerKey(), "7GiveUpPower");
    Progress::GiveUpPower(120.f);
    EXPECT_FLOAT_EQ(engine::settings().getFloat("7GiveUpPower"), 120.f);
    // Counters 7 and 12 both play index 2, but the key starts with the raw counter. It is now
    // 12GiveUpPower, under which nothing is stored, so the power reads as 0.
    Progress::CurrentLevel(12);
    EXPECT_EQ(Progress::GiveUpPower(), 0.f) << "another pass through the list has its own power";
    Progress::CurrentLevel(0);
    EXPECT_EQ(Progress::GiveUpPowerKey(), "0GiveUpPower");
}

TEST(Progress, DefaultsOnAFreshStore) {
    GameFixture game;
    EXPECT_EQ(Progress::CurrentLevel(), 0);
    EXPECT_EQ(Progress::CurrentSkin(), 0);
    EXPECT_EQ(Progress::Wins(), 0);
    EXPECT_EQ(Progress::GiveUpPower(), 0.f);
    // Music is the one value here whose default is not zero or false, so a missing key must not be
    // read as a stored 0.
    EXPECT_TRUE(Progress::MusicOn());
    EXPECT_FALSE(Progress::ControlToggle());
}

TEST(Progress, MusicOffSilencesEverythingThroughTheListenerVolume) {
    GameFixture game;
    Progress::MusicOn(false);
    EXPECT_FALSE(Progress::MusicOn());
    // The fallback of -1 differs from both 0 and 1, so reading 0 proves that the key was written.
    EXPECT_EQ(engine::settings().getInt("MusicOn", -1), 0);
    EXPECT_EQ(engine::audio().listenerVolume(), 0.f);
    Progress::MusicOn(true);
    EXPECT_EQ(engine::audio().listenerVolume(), 1.f);
    // Written straight to the store, past the setter, to see how an unexpected value is read back.
    engine::settings().setInt("MusicOn", 5);
    EXPECT_FALSE(Progress::MusicOn()) << "only a stored 1 reads as on";
}

TEST(Helper, LoadsTheSavedLevelAtTheEndOfTheFrame) {
    GameFixture game;
    writeLevels(game);
    game.write("scenes/Start.json", R"({"objects": []})");
    game.load("Start");
    Progress::CurrentLevel(7);
    // Only requests the load: the scene is still Start until the frame below runs. Counter 7 then
    // opens L2, since 7 % 5 = 2.
    Helper::LoadCurrentLevel(fiveLevels());
    EXPECT_EQ(game.scene().name(), "Start");
    game.frames(1);
    EXPECT_EQ(game.scene().name(), "L2");
    EXPECT_EQ(Progress::CurrentLevel(), 7) << "the counter keeps counting past the list";
}

TEST(Helper, LoadLevelStoresItAndRestartKeepsTheCounter) {
    GameFixture game;
    writeLevels(game);
    game.write("scenes/Start.json", R"({"objects": []})");
    game.load("Start");
    Helper::LoadLevel(fiveLevels(), 3);
    game.frames(1);
    EXPECT_EQ(Progress::CurrentLevel(), 3);
    EXPECT_EQ(game.scene().name(), "L3");
    // Marks the running scene. If the restart kept the old objects, this one would still be called
    // Changed and the search for Marker would return null.
    engine::scenes().activeScene()->find("Marker")->name = "Changed";
    Helper::RestartLevel();
    game.frames(1);
    EXPECT_EQ(game.scene().name(), "L3");
    EXPECT_NE(game.scene().find("Marker"), nullptr) << "a restart builds the scene afresh";
    EXPECT_EQ(Progress::CurrentLevel(), 3);
}

TEST(Boot, OpensTheSavedLevelOrTheFirstOnAFreshStore) {
    GameFixture game;
    writeLevels(game);
    game.write("data/FiveLevels.json", R"({"Scenes": ["L0", "L1", "L2", "L3", "L4"]})");
    game.write("data/BootData.json", R"({"Levels": "@data/FiveLevels"})");
    game.write("scenes/TestBoot.json", R"({"objects": [{"name": "Boot", "components": [{"type": "Boot", "StaticData": "@data/BootData"}]}]})");
    game.load("TestBoot");
    // Boot has asked for the saved level, and this frame carries the request out. A fresh store
    // reads as 0, hence L0; the later 9 gives 9 % 5 = 4, hence L4.
    game.frames(1);
    EXPECT_EQ(game.scene().name(), "L0");
    Progress::CurrentLevel(9);
    game.load("TestBoot");
    game.frames(1);
    EXPECT_EQ(game.scene().name(), "L4");
}

TEST(DestroyStoredSettings, WipesEveryKeyWhenFlagged) {
    GameFixture game;
    Progress::Wins(4);
    engine::settings().setInt("SoundOn", 0);
    game.write("scenes/Keep.json", R"({"objects": [{"name": "D", "components": [{"type": "DestroyStoredSettings"}]}]})");
    game.write("scenes/Wipe.json",
               R"({"objects": [{"name": "D", "components": [{"type": "DestroyStoredSettings", "destroyStoredSettings": true}]}]})");
    game.load("Keep");
    EXPECT_EQ(Progress::Wins(), 4);
    // Loading the scene is enough for the wipe; no frame is run. SoundOn was set directly in the
    // store, so its loss shows that the wipe reaches beyond the keys written through Progress.
    game.load("Wipe");
    EXPECT_EQ(Progress::Wins(), 0);
    EXPECT_FALSE(engine::settings().hasKey("SoundOn"));
}

// Counters stored at the edge of an int: a win moves on without wrapping into negative numbers, and
// the saved level still names the level after the one just won.
struct CounterCase {
    const char* name;
    int wins;
    int level;
    // Wins stop at INT_MAX, as adding one more would overflow an int.
    int winsAfter;
    // At INT_MAX the level cannot simply stop too, or the same level would play again. It falls
    // back to a small counter with the right index: INT_MAX % 5 = 2, so 3 is stored.
    int levelAfter;
};
class CounterEdge : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterEdge, AWinNeverWrapsACounterOrLosesTheLevel) {
    GameFixture game;
    const CounterCase& c = GetParam();
    Progress::Wins(c.wins);
    Progress::CurrentLevel(c.level);
    const int indexBefore = Helper::LevelIndex(fiveLevels(), c.level);
    EXPECT_EQ(Progress::AddWin(), c.winsAfter);
    // The list length is passed in because the value stored after INT_MAX depends on it. It must
    // match the number of names in fiveLevels.
    EXPECT_EQ(Progress::AdvanceLevel(5), c.levelAfter);
    // Reads the values back, so that both the returned and the saved numbers are checked.
    EXPECT_EQ(Progress::Wins(), c.winsAfter);
    EXPECT_EQ(Progress::CurrentLevel(), c.levelAfter);
    EXPECT_GE(Progress::CurrentLevel(), 0);
    EXPECT_EQ(Helper::LevelIndex(fiveLevels(), Progress::CurrentLevel()), (indexBefore + 1) % 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterEdge,
                         ::testing::Values(CounterCase{"Fresh", 0, 0, 1, 1},
                                           CounterCase{"OneBelowTheTop", INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX},
                                           // INT_MAX is level index 2 of 5; the next is index 3.
                                           CounterCase{"AtTheTop", INT_MAX, INT_MAX, INT_MAX, 3}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
