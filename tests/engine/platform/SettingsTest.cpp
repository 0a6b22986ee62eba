/*
 * Runs the settings store through its public calls, in memory and on a file, and checks what comes
 * back. A table of cases feeds one parameterised test: an action changes the store, the four reads
 * of one key are compared, and for a file the store is closed and a second one must read the same.
 * The later tests also look from outside, with a second store, raw SQL or an integrity check. The
 * last two write many long values to watch how the write-ahead log is copied back and how large it
 * grows.
 */
#include "engine/platform/Settings.hpp"

#include "PlatformTestSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

using engine::SettingEntry;
using engine::SettingsStore;
using platform_test::LogCapture;
using platform_test::TempDir;
using ::testing::ElementsAre;
using ::testing::NanSensitiveFloatEq;

namespace {

// None of the defaults is a value that a row stores, and none is zero or empty. With a default of
// 0 the row that stores 0 would pass even if the value were lost.
constexpr int kIntDefault = -7;
constexpr float kFloatDefault = -0.5f;
// Has to stay above kTypedCases: rows that leave s out copy this string while the table is
// initialised, and objects in one source file are initialised in the order of their definitions.
const std::string kStringDefault = "default";

// What the four typed reads of one key give, with the defaults above.
struct Reads {
    // A row names just the reads it changes, and the rest must give their defaults. {.i = 42, .has
    // = true} also demands -0.5 from getFloat and "default" from getString: a value is not
    // converted to another type.
    int i = kIntDefault;
    float f = kFloatDefault;
    std::string s = kStringDefault;
    bool has = false;
};

struct TypedCase {
    const char* name;
    std::string key;
    std::function<void(SettingsStore&, const std::string& key)> act;
    Reads expected;
};

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
using namespace std::string_literals;

// Names become part of the test names, so they must be unique and made of letters, digits and
// underscores. The row with a zero byte needs the s suffix: it makes a seven-byte string, where a
// plain literal would end after "a".
const TypedCase kTypedCases[] = {
    {"MissingKeyGivesEveryDefault", "k", [](SettingsStore&, const std::string&) {}, {}},
    {"Int", "k", [](SettingsStore& s, const std::string& k) { s.setInt(k, 42); },
     {.i = 42, .has = true}},
    {"IntExtremes", "k", [](SettingsStore& s, const std::string& k) { s.setInt(k, INT_MIN); },
     {.i = INT_MIN, .has = true}},
    {"ZeroIsAStoredValueNotADefault", "k", [](SettingsStore& s, const std::string& k) { s.setInt(k, 0); },
     {.i = 0, .has = true}},
    {"FloatKeepsItsExactBits", "k", [](SettingsStore& s, const std::string& k) { s.setFloat(k, 0.1f); },
     {.f = 0.1f, .has = true}},
    {"FloatInfinity", "k", [](SettingsStore& s, const std::string& k) { s.setFloat(k, -kInf); },
     {.f = -kInf, .has = true}},
    {"FloatNaN", "k", [](SettingsStore& s, const std::string& k) { s.setFloat(k, kNaN); },
     {.f = kNaN, .has = true}},
    {"String", "k", [](SettingsStore& s, const std::string& k) { s.setString(k, "hello"); },
     {.s = "hello", .has = true}},
    {"NumberLikeStringStaysAString", "k", [](SettingsStore& s, const std::string& k) { s.setString(k, "42"); },
     {.s = "42", .has = true}},
    {"EmptyStringIsAStoredValue", "k", [](SettingsStore& s, const std::string& k) { s.setString(k, ""); },
     {.s = "", .has = true}},
    {"StringWithZeroByteAndUtf8", "k",
     [](SettingsStore& s, const std::string& k) { s.setString(k, "a\0b \xE2\x9C\x93"s); },
     {.s = "a\0b \xE2\x9C\x93"s, .has = true}},
    {"OverwriteWithAnotherTypeReplacesIt", "k",
     [](SettingsStore& s, const std::string& k) {
         // One key takes three types in turn. Expecting the int and float defaults afterwards
         // shows that a key holds one value, not one per type.
         s.setInt(k, 1);
         s.setFloat(k, 2.5f);
         s.setString(k, "x");
     },
     {.s = "x", .has = true}},
    {"OverwriteSameType", "k",
     [](SettingsStore& s, const std::string& k) {
         s.setInt(k, 1);
         s.setInt(k, 2);
     },
     {.i = 2, .has = true}},
    {"DeleteKey", "k",
     [](SettingsStore& s, const std::string& k) {
         s.setInt(k, 1);
         s.setString("other", "stays");
         s.deleteKey(k);
     },
     {}},
    {"DeleteAll", "k",
     [](SettingsStore& s, const std::string& k) {
         s.setInt(k, 1);
         s.setFloat("other", 3.f);
         s.deleteAll();
     },
     {}},
    {"DeleteMissingKeyChangesNothing", "k",
     [](SettingsStore& s, const std::string& k) {
         s.setInt(k, 5);
         s.deleteKey("absent");
     },
     {.i = 5, .has = true}},
    {"KeyWithSqlInIt", "k'); DROP TABLE settings; --",
     [](SettingsStore& s, const std::string& k) { s.setString(k, "safe"); }, {.s = "safe", .has = true}},
    {"EmptyKey", "", [](SettingsStore& s, const std::string& k) { s.setInt(k, 9); }, {.i = 9, .has = true}},
};

enum class Backing { Memory, File };

void expectReads(const SettingsStore& store, const std::string& key, const Reads& expected) {
    EXPECT_EQ(store.getInt(key, kIntDefault), expected.i);
    // Plain equality never holds for NaN; this matcher takes two NaNs as equal, which the NaN row
    // needs.
    EXPECT_THAT(store.getFloat(key, kFloatDefault), NanSensitiveFloatEq(expected.f));
    EXPECT_EQ(store.getString(key, kStringDefault), expected.s);
    EXPECT_EQ(store.hasKey(key), expected.has);
}

class TypedSettings : public ::testing::TestWithParam<std::tuple<Backing, TypedCase>> {};

}  // namespace

TEST_P(TypedSettings, ReadsGiveTheStoredValueOrTheDefault) {
    const auto& [backing, c] = GetParam();
    TempDir dir;
    LogCapture logs;
    {
        // Lives in its own block so that it is closed before the file is opened again; the second
        // round of reads then cannot come from this object's state.
        SettingsStore store = backing == Backing::File ? SettingsStore(dir) : SettingsStore();
        // A store asked for a file can end up in memory, and the reads below would pass there too.
        ASSERT_EQ(store.file().has_value(), backing == Backing::File);
        c.act(store, c.key);
        expectReads(store, c.key, c.expected);
    }
    if (backing == Backing::File) {
        SCOPED_TRACE("after reopening the file");
        const SettingsStore reopened(dir);
        expectReads(reopened, c.key, c.expected);
    }
    EXPECT_THAT(logs.lines(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedSettings,
                         ::testing::Combine(::testing::Values(Backing::Memory, Backing::File),
                                            ::testing::ValuesIn(kTypedCases)),
                         [](const auto& testCase) {
                             return std::string(std::get<0>(testCase.param) == Backing::File ? "File_" : "Memory_") +
                                    std::get<1>(testCase.param).name;
                         });

TEST(SettingsStore, EntriesListEveryKeyWithItsTypeSortedByKey) {
    TempDir dir;
    SettingsStore store(dir);
    store.setString("b.name", "Ada");
    store.setInt("a.level", 3);
    store.setFloat("c.volume", 0.75f);
    store.setInt("B.upper", 1);       // byte order: capitals sort before lower case
    store.setInt("a.level", 4);       // overwriting keeps one entry
    store.setString("\xC3\xA9t\xC3\xA9", "summer");  // UTF-8 sorts after ASCII

    const std::vector<SettingEntry> expected{
        {"B.upper", 1}, {"a.level", 4}, {"b.name", "Ada"}, {"c.volume", 0.75f}, {"\xC3\xA9t\xC3\xA9", "summer"}};
    EXPECT_EQ(store.entries(), expected);
    EXPECT_EQ(SettingsStore(dir).entries(), expected);
    EXPECT_EQ(expected[2].type(), engine::SettingType::String);
    EXPECT_EQ(engine::settingTypeName(expected[3].type()), "float");
}

TEST(SettingsStore, KeysAreDataNotSql) {
    TempDir dir;
    SettingsStore store(dir);
    // Pasted between quotes into SQL text this would read key = 'x' OR '1'='1', which is true for
    // every row. The delete would then take "real" with it, and the read below would give 0
    // instead of 1.
    const std::string hostile = "x' OR '1'='1";
    store.setInt("real", 1);
    store.setInt(hostile, 2);
    store.deleteKey(hostile);
    EXPECT_EQ(store.getInt("real", 0), 1);
    EXPECT_FALSE(store.hasKey(hostile));
    EXPECT_EQ(platform_test::integrityCheck(dir.path() / "settings.db"), "ok");
}

TEST(SettingsStore, TheFileIsInWriteAheadLogModeWithTheValuesOnDisk) {
    TempDir dir;
    SettingsStore store(dir);
    ASSERT_TRUE(store.setInt("coins", 12));
    // A second, plain connection sees the value at once: nothing waits in a buffer of ours.
    const auto file = dir.path() / "settings.db";
    EXPECT_THAT(platform_test::rawQuery(file, "PRAGMA journal_mode"), ElementsAre("wal"));
    EXPECT_THAT(platform_test::rawQuery(file, "SELECT value FROM settings WHERE key = 'coins'"), ElementsAre("12"));
}

TEST(SettingsStore, GlobalAccessorStartsInMemoryAndKeepsItsIdentityAcrossOpens) {
    SettingsStore& before = engine::settings();
    // Holds only if no earlier test in the same process left the global store on a file; this one
    // ends in memory again.
    EXPECT_FALSE(before.file().has_value());
    TempDir dir;
    engine::openSettings(dir);
    EXPECT_EQ(&engine::settings(), &before);
    EXPECT_EQ(engine::settings().file(), dir.path() / "settings.db");
    engine::settings().setInt("launches", 1);
    engine::openSettingsInMemory();
    EXPECT_FALSE(engine::settings().file().has_value());
    // Switching to memory starts empty; the value stays behind in the file, as the last check
    // shows.
    EXPECT_FALSE(engine::settings().hasKey("launches"));
    EXPECT_EQ(SettingsStore(dir).getInt("launches"), 1);
}

namespace {

// Distinct keys with long values, so the table grows and many pages pass through the log.
void writeLongValues(SettingsStore& store, int from, int count, const std::filesystem::path& log,
                     std::uintmax_t* largestLog) {
    for (int i = from; i < from + count; ++i) {
        ASSERT_TRUE(store.setString("key " + std::to_string(i), std::string(1000, 'v')));
        // Measured after each write, since the size at the end could miss a peak. The log is not
        // touched when largestLog is null.
        if (largestLog != nullptr) *largestLog = std::max(*largestLog, std::filesystem::file_size(log));
    }
}

}  // namespace

TEST(SettingsStore, TheLogIsCopiedIntoTheFileBesideTheGame) {
    TempDir dir;
    const auto file = dir.path() / "settings.db";
    SettingsStore store(dir);
    // About 2800 pages: past the copier's threshold, short of the size at which a write copies it itself.
    writeLongValues(store, 0, 600, dir.path() / "settings.db-wal", nullptr);
    // Waits at most 200 times 10 ms, about two seconds, and stops early once the file is big
    // enough. Nothing is written meanwhile and the store stays open, so the growth comes neither
    // from a later write nor from closing.
    for (int wait = 0; wait < 200 && std::filesystem::file_size(file) < 1'000'000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(std::filesystem::file_size(file), 1'000'000u) << "the pages stayed in the log";
    EXPECT_EQ(store.getString("key 599"), std::string(1000, 'v'));
    EXPECT_EQ(platform_test::integrityCheck(file), "ok");
}

TEST(SettingsStore, AStreamOfWritesWithoutPauseKeepsTheLogBounded) {
    TempDir dir;
    const auto log = dir.path() / "settings.db-wal";
    SettingsStore store(dir);
    std::uintmax_t largestLog = 0;
    writeLongValues(store, 0, 3000, log, &largestLog);  // ~14000 pages in all
    // A log that was never reused would reach some 57 MB with 14000 pages of 4 KiB. 4000 pages are
    // about 16.4 MB, so the limit leaves a margin and still catches steady growth.
    EXPECT_LT(largestLog, 20'000'000u) << "about 4000 pages of 4 KiB at most";
    EXPECT_EQ(store.entries().size(), 3000u);
    EXPECT_EQ(platform_test::integrityCheck(dir.path() / "settings.db"), "ok");
}
