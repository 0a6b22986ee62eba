// The publisher integration: one instance for the whole game, a user id made once and kept in the stored
// settings, and the two level events recorded as analytics rows and as trace lines.
#include "../GameFixture.hpp"

#include "engine/platform/AnalyticsStore.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/platform/Trace.hpp"
#include "game/integration/FennicIntegration.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

using namespace Quorvik;
using test::GameFixture;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
namespace fs = std::filesystem;

namespace {

// Its one object carries no integration, so an instance found after loading this scene must come
// from before the load.
constexpr const char* kEmptyScene = R"({"objects": [{"name": "Marker"}]})";
constexpr const char* kSceneWithIntegration =
    R"({"objects": [{"name": "Publisher", "components": [{"type": "FennicIntegration"}]}]})";
constexpr const char* kSceneWithTwoIntegrations =
    R"({"objects": [{"name": "Publisher", "components": [{"type": "FennicIntegration"}]},
                    {"name": "Publisher Again", "components": [{"type": "FennicIntegration"}]}]})";

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer, and pattern holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "quorvik-fennic-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing; an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would be a second owner, and the first one destroyed would delete the directory under
    // the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The game's stores and sinks are global: every test puts them back as it found them.
struct Restore {
    // Being a destructor, this also runs when an ASSERT leaves the test early. Tests declare
    // Restore after the GameFixture and the TempDirs, so it is destroyed before them, and the
    // settings go back to memory before their directory is deleted.
    ~Restore() {
        FennicIntegration::setStore(nullptr);
        engine::setTraceSink({});
        engine::openSettingsInMemory();
    }
};

std::vector<FennicIntegration*> liveIntegrations() {
    return engine::scenes().findObjectsOfType<FennicIntegration>(true);
}

// The form of a random (version 4) UUID: the third group starts with 4 and the fourth with 8, 9, a
// or b. MatchesRegex must match the whole string, so no anchors are needed.
const std::string kUuid = "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";

}  // namespace

// Where the first instance comes from: the app's ensureInstance, or the first scene carrying one.
enum class FirstInstance { Ensured, FromScene };
class OneInstance : public ::testing::TestWithParam<FirstInstance> {};

TEST_P(OneInstance, SurvivesSceneLoads) {
    GameFixture game;
    Restore restore;
    // Only the FromScene row puts an integration into First, so only there does the second load of
    // First bring a rival instance.
    game.write("scenes/First.json", GetParam() == FirstInstance::FromScene ? kSceneWithIntegration : kEmptyScene);
    game.write("scenes/Second.json", kEmptyScene);

    FennicIntegration* first = GetParam() == FirstInstance::Ensured ? &FennicIntegration::ensureInstance() : nullptr;
    engine::scenes().loadNow("First");
    game.frames(1);
    // In the FromScene row the instance appears during the load, so its pointer can be taken only
    // now.
    if (!first) first = FennicIntegration::instance.get();
    ASSERT_NE(first, nullptr);
    // A copy, so the comparison at the end is with the id as it was before the further loads.
    const std::string id = first->userId();

    engine::scenes().loadNow("Second");
    game.frames(1);
    engine::scenes().loadNow("First");  // a scene that carries its own comes back: that one leaves
    game.frames(1);

    EXPECT_EQ(FennicIntegration::instance.get(), first);
    EXPECT_EQ(&FennicIntegration::ensureInstance(), first);
    // ElementsAre checks number and identity together: exactly one live instance, and it is the
    // first.
    EXPECT_THAT(liveIntegrations(), ElementsAre(first));
    EXPECT_EQ(first->userId(), id);
}

// The generator gives each row a readable test name; GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Origins, OneInstance, ::testing::Values(FirstInstance::Ensured, FirstInstance::FromScene),
                         [](const auto& row) { return row.param == FirstInstance::Ensured ? "Ensured" : "FromScene"; });

struct SecondCase {
    const char* name;
    bool ensureFirst;
    const char* scene;
    // GoogleTest prints a parameter through this operator when a test fails; without it the struct
    // would appear as raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const SecondCase& c) { return out << c.name; }
};
class SecondInstance : public ::testing::TestWithParam<SecondCase> {};

TEST_P(SecondInstance, RemovesItself) {
    GameFixture game;
    Restore restore;
    game.write("scenes/Level.json", GetParam().scene);
    game.write("scenes/Next.json", kEmptyScene);
    FennicIntegration* ensured = GetParam().ensureFirst ? &FennicIntegration::ensureInstance() : nullptr;

    engine::scenes().loadNow("Level");
    game.frames(1);
    FennicIntegration* kept = FennicIntegration::instance.get();
    ASSERT_NE(kept, nullptr);
    // With two in one scene and none ensured, either may be the one that stays, so the test
    // demands a particular survivor only when one existed before the load.
    if (ensured) {
        EXPECT_EQ(kept, ensured);
    }
    EXPECT_THAT(liveIntegrations(), ElementsAre(kept));
    // This counts every stored setting, so it holds only as long as nothing else in these scenes
    // stores one.
    EXPECT_EQ(engine::settings().entries().size(), 1u) << "one user id stored, not one per instance";

    // Only the instance's object is kept across the next load; the leaver's object goes with its scene.
    engine::scenes().loadNow("Next");
    game.frames(1);
    EXPECT_EQ(FennicIntegration::instance.get(), kept);
    EXPECT_THAT(liveIntegrations(), ElementsAre(kept));
    EXPECT_EQ(engine::scenes().persistentScene().objects().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondInstance,
                         ::testing::Values(SecondCase{"SceneAfterEnsured", true, kSceneWithIntegration},
                                           SecondCase{"TwoInOneScene", false, kSceneWithTwoIntegrations},
                                           SecondCase{"TwoInASceneAfterEnsured", true, kSceneWithTwoIntegrations}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FennicIntegration, MakesTheUserIdOnceAndKeepsItAcrossRestarts) {
    TempDir dataDir, otherDir;  // outlive the stores opened in them
    GameFixture game;
    Restore restore;
    engine::openSettings(dataDir.path());
    // Makes sure the settings really have a file; with settings in memory the restart below would
    // prove nothing.
    ASSERT_TRUE(engine::settings().file().has_value());

    const std::string id = FennicIntegration::ensureInstance().userId();
    EXPECT_THAT(id, MatchesRegex(kUuid));
    // A copy of the entries, which is still there for comparison after the store has been
    // replaced.
    const auto stored = engine::settings().entries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value, engine::SettingValue(id));

    // A restart: everything unloaded, the store opened again from its file, a new instance.
    engine::scenes().reset();
    // If the old instance outlived the reset, ensureInstance would return it with the id it
    // already holds, and the file would never be read.
    ASSERT_FALSE(FennicIntegration::instance);
    // Going through settings in memory drops the ones opened from the file, so the id found next
    // must have been read from disk.
    engine::openSettingsInMemory();
    engine::openSettings(dataDir.path());
    FennicIntegration& again = FennicIntegration::ensureInstance();
    EXPECT_EQ(again.userId(), id);
    EXPECT_EQ(engine::settings().entries(), stored) << "the id is read back, not written anew";

    // Another installation (another data directory) is another user.
    engine::scenes().reset();
    // The new directory holds no id, so a new one has to be made. The scenes were reset first,
    // because a surviving instance would still carry the old id.
    engine::openSettings(otherDir.path());
    const std::string other = FennicIntegration::ensureInstance().userId();
    EXPECT_THAT(other, MatchesRegex(kUuid));
    EXPECT_NE(other, id);
}

enum class StoreKind { Memory, File };
class LevelEvents : public ::testing::TestWithParam<StoreKind> {};

TEST_P(LevelEvents, AppendRowsAndWriteTraceLines) {
    TempDir dataDir;
    GameFixture game;
    Restore restore;
    engine::AnalyticsStore store;
    if (GetParam() == StoreKind::File) store.open(dataDir.path());
    else store.openInMemory();
    FennicIntegration::setStore(&store);
    std::vector<nlohmann::json> lines;
    // Set before the instance is made, so lines written while it is created are collected too. The
    // exact comparison below therefore also requires that creation writes none.
    engine::setTraceSink([&](const nlohmann::json& line) { lines.push_back(line); });

    FennicIntegration& fennic = FennicIntegration::ensureInstance();
    fennic.RaiseLevelStartEvent("Level 3");
    fennic.RaiseLevelFinishedEvent("Level 3", LevelFinishedResult::lose, 17);
    fennic.RaiseLevelStartEvent("Level 3");
    fennic.RaiseLevelFinishedEvent("Level 3", LevelFinishedResult::manual_restart, 4);
    fennic.RaiseLevelStartEvent("Level 3");
    fennic.RaiseLevelFinishedEvent("Level 3", LevelFinishedResult::win, 42);

    const std::string& user = fennic.userId();
    // The expected time is empty because the real one is cleared before comparing. A start row has
    // an empty result and a play time of 0.
    const std::vector<engine::AnalyticsRow> expected{
        {"", user, "level_start", "Level 3", "", 0},   {"", user, "level_finished", "Level 3", "lose", 17},
        {"", user, "level_start", "Level 3", "", 0},   {"", user, "level_finished", "Level 3", "manual_restart", 4},
        {"", user, "level_start", "Level 3", "", 0},   {"", user, "level_finished", "Level 3", "win", 42},
    };
    std::vector<engine::AnalyticsRow> rows = store.rows();
    if (GetParam() == StoreKind::File) {
        // What `quorvik stats` reads, from the file itself.
        std::string error;
        // Reads while the store is still open, so each row must already be visible to a second
        // reader without closing the store first.
        const auto fromFile = engine::readAnalyticsRows(dataDir.path(), &error);
        ASSERT_TRUE(fromFile) << error;
        EXPECT_EQ(*fromFile, rows);
    }
    // The time depends on the clock, so its form is checked and then it is cleared, which lets all
    // other fields be compared exactly.
    for (engine::AnalyticsRow& row : rows) {
        EXPECT_THAT(row.time, MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"));
        row.time.clear();
    }
    EXPECT_EQ(rows, expected);

    std::vector<nlohmann::json> analytics;
    // Takes each line by value, because the fields that change from run to run are erased from it.
    for (nlohmann::json line : lines) {
        EXPECT_TRUE(line.contains("frame") && line.contains("time")) << line.dump();
        line.erase("frame");
        line.erase("time");
        analytics.push_back(line);
    }
    // A start has no result: the trace line carries null where the stored row has an empty string.
    const auto event = [](const char* name, const char* result, int playTime) {
        return nlohmann::json{{"type", "analytics"}, {"event", name}, {"level", "Level 3"},
                              {"result", result ? nlohmann::json(result) : nlohmann::json(nullptr)},
                              {"playTime", playTime}};
    };
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_EQ(analytics, (std::vector<nlohmann::json>{
                             event("level_start", nullptr, 0), event("level_finished", "lose", 17),
                             event("level_start", nullptr, 0), event("level_finished", "manual_restart", 4),
                             event("level_start", nullptr, 0), event("level_finished", "win", 42)}));

    // Takes the rows from the store again, since the times in the local copy were cleared. All six
    // events belong to one level, so there is one funnel entry; the lost and the restarted attempt
    // count among its 3 starts but not as wins.
    const auto funnel = engine::funnel(store.rows());
    ASSERT_EQ(funnel.size(), 1u);
    EXPECT_EQ(funnel[0].starts, 3);
    EXPECT_EQ(funnel[0].wins, 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, LevelEvents, ::testing::Values(StoreKind::Memory, StoreKind::File),
                         [](const auto& row) { return row.param == StoreKind::Memory ? "InMemory" : "InTheDataDir"; });

TEST(FennicIntegration, WithoutAStoreOnlyTraces) {
    GameFixture game;
    Restore restore;
    engine::AnalyticsStore store;
    store.openInMemory();
    // The store is set and then taken away again, so the empty rows at the end show that
    // setStore(nullptr) detaches a store that was in use and is still open.
    FennicIntegration::setStore(&store);
    FennicIntegration::setStore(nullptr);
    int analyticsLines = 0;
    // The comparison adds 1 for an analytics line and 0 for others, so other trace lines do not
    // disturb the count.
    engine::setTraceSink([&](const nlohmann::json& line) { analyticsLines += line["type"] == "analytics"; });

    FennicIntegration::ensureInstance().RaiseLevelFinishedEvent("Level 1", LevelFinishedResult::win, 9);
    EXPECT_EQ(analyticsLines, 1);
    EXPECT_TRUE(store.rows().empty());
}
