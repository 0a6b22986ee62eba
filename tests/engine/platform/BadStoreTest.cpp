// A store file that cannot be used never costs the player the game: every case opens, plays on with
// working settings (or analytics), logs exactly one line naming the file, and keeps the bad file beside.
//
// The opening runs in a child process: when the tests run as root, the child becomes an unprivileged
// user so that file permissions apply (root reads and writes anything).
#include "engine/platform/AnalyticsStore.hpp"
#include "engine/platform/Settings.hpp"

#include "PlatformTestSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <random>
#include <sstream>

using platform_test::LogCapture;
using platform_test::TempDir;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
namespace fs = std::filesystem;

namespace {

// Selects the store under test. Each bad case is run once for either kind, so the helpers below
// hide the differences between the two.
enum class Kind { Settings, Analytics };

std::string fileNameOf(Kind kind) { return kind == Kind::Settings ? "settings.db" : "analytics.db"; }

// What one store can do, the same way for both kinds.
struct Opened {
    // Taken from file(), which has a value only while the store is backed by a file.
    bool persistent = false;
    std::size_t count = 0;  // entries or rows found at open
    // A write was accepted and could be read back, whether from the file or from memory.
    bool probeWorks = false;
};

// Enough data to spread over many pages: 600 values of 200 characters are 120,000 bytes, so
// halving the file cuts into stored content. The in-memory cases also expect exactly this count to
// be read back.
constexpr std::size_t kFilledCount = 600;

// The store is closed when its branch ends, so callers can read, cut or lock down the file right
// after this returns.
void fill(Kind kind, const fs::path& dir) {
    if (kind == Kind::Settings) {
        engine::SettingsStore store(dir);
        // The keys are all different, so the number of entries equals the number of passes. The
        // letters only vary the values: entry 27 is filled with 'b', since 27 % 26 is 1.
        for (std::size_t i = 0; i < kFilledCount; ++i)
            store.setString("key " + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    } else {
        engine::AnalyticsStore store;
        store.open(dir);
        for (std::size_t i = 0; i < kFilledCount; ++i)
            store.append({"2024-01-01T00:00:00Z", std::string(100, 'u'), "level_start", "Level " + std::to_string(i),
                          "", static_cast<int>(i)});
    }
}

// Opens the store as the game would and writes one entry. The count is taken before that write, so
// it shows only what the store held at open. On a persistent store the probe stays in the file for
// the next opening.
Opened openAndProbe(Kind kind, const fs::path& dir) {
    Opened out;
    if (kind == Kind::Settings) {
        engine::SettingsStore store(dir);
        out.persistent = store.file().has_value();
        out.count = store.entries().size();
        out.probeWorks = store.setInt("probe", 7) && store.getInt("probe") == 7;
    } else {
        engine::AnalyticsStore store;
        store.open(dir);
        out.persistent = store.file().has_value();
        out.count = store.rows().size();
        // Rows have no key to look up, so the probe counts as working when the table has grown by
        // exactly one.
        out.probeWorks = store.append({.event = "probe"}) && store.rows().size() == out.count + 1;
    }
    return out;
}

// Builds a database through plain SQL, without the engine's stores, and returns its bytes for the
// later comparison with the kept file.
std::string sqliteDatabaseOfAnotherProgram(const fs::path& path, const std::string& tableSql) {
    platform_test::rawQuery(path, tableSql);
    platform_test::rawQuery(path, "PRAGMA journal_mode = DELETE");  // one self-contained file
    return platform_test::readFile(path);
}

// dataDir is the folder the store is asked to open, which need not be the scratch root: one case
// points below a plain file. No bytes means that no store file existed and none may appear, while
// an empty string stands for a file of zero length.
struct Prepared {
    fs::path dataDir;
    std::optional<std::string> originalBytes;  // the file the case left, if any
};

enum class Expect {
    SetAside,   // the file moves to <name>.bad-..., a fresh file takes its place
    InMemory,   // the session plays in memory, the file is left as it was
    Healthy,    // nothing is wrong: no log line
};

struct BadCase {
    const char* name;
    // Runs in the test process before the child starts, and before the folder is handed to the
    // unprivileged user.
    Prepared (*prepare)(Kind kind, const fs::path& root);
    Expect expect;
    // Not looked at for Healthy, where no log line is expected at all.
    const char* reason;  // regular expression the log line must contain
    // The case relies on file modes, which root would ignore, so the child has to run as the
    // unprivileged user.
    bool needsPermissions = false;
    bool keepsStoredValues = false;  // the in-memory session starts from what the file held
};

Prepared garbage(Kind kind, const fs::path& root) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    platform_test::writeFile(root / fileNameOf(kind), bytes);
    return {root, bytes};
}

Prepared truncated(Kind kind, const fs::path& root) {
    fill(kind, root);
    const fs::path file = root / fileNameOf(kind);
    // Cutting the end keeps the header, so the file still passes for a SQLite database and has to
    // be recognised as damaged instead. The bytes to compare with are read after the cut.
    fs::resize_file(file, fs::file_size(file) / 2);
    return {root, platform_test::readFile(file)};
}

Prepared anotherProgram(Kind kind, const fs::path& root) {
    return {root, sqliteDatabaseOfAnotherProgram(root / fileNameOf(kind),
                                                 "CREATE TABLE scores(name TEXT, points INTEGER);"
                                                 "INSERT INTO scores VALUES ('ada', 10);")};
}

// Another program's database that happens to have a table of our name.
Prepared anotherProgramWithOurTableName(Kind kind, const fs::path& root) {
    // The file carries no application_id of ours, so a familiar table name alone must not make it
    // pass as our store.
    const std::string table = kind == Kind::Settings ? "settings" : "events";
    return {root, sqliteDatabaseOfAnotherProgram(root / fileNameOf(kind),
                                                 "CREATE TABLE " + table + "(k TEXT, v TEXT);"
                                                 "INSERT INTO " + table + " VALUES ('a', 'b');")};
}

// Our own header (an old or hand-edited file) over tables of the wrong shape.
Prepared oursWithWrongColumns(Kind kind, const fs::path& root) {
    // A real store is created in a scratch folder just to read its application_id. The test thus
    // follows the engine if that number changes, and the file is refused for its columns and not
    // for its header.
    TempDir scratch;
    openAndProbe(kind, scratch);
    const auto id = platform_test::rawQuery(scratch.path() / fileNameOf(kind), "PRAGMA application_id");
    const std::string table = kind == Kind::Settings ? "settings" : "events";
    return {root, sqliteDatabaseOfAnotherProgram(root / fileNameOf(kind), "CREATE TABLE " + table +
                                                                              "(key TEXT, val TEXT);"
                                                                              "PRAGMA application_id = " +
                                                                              id.at(0) + ";")};
}

Prepared emptyFile(Kind kind, const fs::path& root) {
    // SQLite treats a file of zero length as a new, empty database, so nothing has to be set
    // aside.
    platform_test::writeFile(root / fileNameOf(kind), "");
    return {root, ""};
}

// A sound store, but its owner may not read it.
Prepared unreadableFile(Kind kind, const fs::path& root) {
    // The bytes are read before the mode drops to 0, after which an ordinary user could not read
    // them. The file can still be set aside, because renaming needs write permission on the folder
    // and not on the file.
    fill(kind, root);
    Prepared p{root, platform_test::readFile(root / fileNameOf(kind))};
    ::chmod((root / fileNameOf(kind)).c_str(), 0);
    return p;
}

Prepared readOnlyDirWithStore(Kind kind, const fs::path& root) {
    // The store has to be filled while the folder is still writable. With mode 0555 the file can
    // be read, but SQLite can create no journal beside it, so the stored values are used in
    // memory.
    fill(kind, root);
    Prepared p{root, platform_test::readFile(root / fileNameOf(kind))};
    ::chmod(root.c_str(), 0555);
    return p;
}

Prepared readOnlyDirWithoutStore(Kind, const fs::path& root) {
    ::chmod(root.c_str(), 0555);
    // Without a store there is nothing to load, so the session must start empty and leave no file
    // behind.
    return {root, std::nullopt};
}

Prepared readOnlyFile(Kind kind, const fs::path& root) {
    fill(kind, root);
    // Only the file is locked down and the folder stays writable, so this reaches the in-memory
    // outcome by another way than the read-only folder does.
    Prepared p{root, platform_test::readFile(root / fileNameOf(kind))};
    ::chmod((root / fileNameOf(kind)).c_str(), 0444);
    return p;
}

Prepared dataDirIsAFile(Kind, const fs::path& root) {
    platform_test::writeFile(root / "notAFolder", "x");
    // A folder cannot be made below a plain file, not even by root, which is why this case needs
    // no change of user.
    return {root / "notAFolder" / "quorvik", std::nullopt};
}

// The last two flags default to false. Reasons are regular expressions, so literal brackets are
// escaped. Cases where the file itself is unusable expect it to be set aside; where only writing
// is impossible, the file must stay in place.
const BadCase kBadCases[] = {
    {"GarbageBytes", garbage, Expect::SetAside, "is not a SQLite database"},
    {"TruncatedStore", truncated, Expect::SetAside, "is damaged \\(database disk image is malformed\\)"},
    {"AnotherProgramsDatabase", anotherProgram, Expect::SetAside, "another program's database \\(tables: scores\\)"},
    {"AnotherProgramsTableOfOurName", anotherProgramWithOurTableName, Expect::SetAside, "another program's database"},
    {"OurHeaderWrongColumns", oursWithWrongColumns, Expect::SetAside, "with columns \\(key, val\\) instead of"},
    {"EmptyFileIsANewStore", emptyFile, Expect::Healthy, ""},
    {"UnreadableFile", unreadableFile, Expect::SetAside, "cannot be opened.*Permission denied", true},
    {"ReadOnlyDirectoryWithStore", readOnlyDirWithStore, Expect::InMemory, "folder is not writable", true, true},
    {"ReadOnlyDirectoryWithoutStore", readOnlyDirWithoutStore, Expect::InMemory, "folder is not writable", true},
    {"ReadOnlyFile", readOnlyFile, Expect::InMemory, "read-only", true, true},
    {"DataDirectoryIsAFile", dataDirIsAFile, Expect::InMemory, "cannot be created"},
};

// The parameter pairs a kind with a case: two kinds and eleven cases give 22 tests.
class BadStore : public ::testing::TestWithParam<std::tuple<Kind, BadCase>> {};

// The child's report: one "name=value" per line, log lines last.
std::string reportOf(const Opened& opened, const std::vector<std::string>& logLines) {
    // Booleans are streamed as 1 or 0, the form parse compares with. A log message must stay on
    // one line, as parse would not count its continuation as log text.
    std::ostringstream out;
    out << "persistent=" << opened.persistent << "\ncount=" << opened.count << "\nprobe=" << opened.probeWorks << "\n";
    for (const auto& line : logLines) out << "log=" << line << "\n";
    return out.str();
}

struct Report {
    Opened opened;
    std::vector<std::string> logLines;
};

// Splits at the first '=', so a log message may contain more of them: "log=a=b" gives "a=b".
// Unknown names are skipped, which lets the write-failure test below add lines of its own and
// still use this. Missing lines leave the defaults.
Report parse(const std::string& text) {
    Report r;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (name == "persistent") r.opened.persistent = value == "1";
        if (name == "count") r.opened.count = std::stoul(value);
        if (name == "probe") r.opened.probeWorks = value == "1";
        if (name == "log") r.logLines.push_back(value);
    }
    return r;
}

}  // namespace

TEST_P(BadStore, OpensWorkingWithOneLogLineAndKeepsTheBadFile) {
    const auto& [kind, c] = GetParam();
    TempDir root;
    const Prepared prepared = c.prepare(kind, root);
    const fs::path file = prepared.dataDir / fileNameOf(kind);
    // Comes after prepare, so that the files the case created change hands as well.
    if (c.needsPermissions) platform_test::giveToUnprivileged(root);

    const platform_test::ChildResult child = platform_test::runInChild(
        [&](int fd) {
            // The lines are captured in the child's own memory, so they reach the test process
            // only through the report written to fd.
            LogCapture logs;
            const Opened opened = openAndProbe(kind, prepared.dataDir);
            platform_test::writeAll(fd, reportOf(opened, logs.lines()));
            return 0;
        },
        c.needsPermissions);
    // Checked before the exit code, since in this case the store was not tried under the right
    // user.
    if (child.couldNotDropPrivileges)
        GTEST_SKIP() << "running as root and cannot become an unprivileged user, so permissions do not apply";
    ASSERT_EQ(child.exitCode, 0) << "the store crashed its process (signal " << child.signal << ")";
    const Report report = parse(child.report);
    // Holds for every case, whatever became of the file: the player can always store and read
    // back.
    EXPECT_TRUE(report.opened.probeWorks);

    std::error_code ec;
    ::chmod(prepared.dataDir.c_str(), 0755);  // as it was, for the checks below
    // The files set aside for this store. A healthy or in-memory case must have none, a set-aside
    // case exactly one.
    const std::vector<std::string> kept = platform_test::namesStartingWith(prepared.dataDir, fileNameOf(kind) + ".bad-");
    switch (c.expect) {
        case Expect::Healthy:
            EXPECT_THAT(report.logLines, IsEmpty());
            EXPECT_TRUE(report.opened.persistent);
            EXPECT_THAT(kept, IsEmpty());
            break;

        case Expect::SetAside: {
            ASSERT_THAT(report.logLines, SizeIs(1));
            EXPECT_THAT(report.logLines[0], HasSubstr(file.string()));
            EXPECT_THAT(report.logLines[0], ContainsRegex(c.reason));
            EXPECT_THAT(report.logLines[0], HasSubstr("kept it as " + fileNameOf(kind) + ".bad-"));
            EXPECT_TRUE(report.opened.persistent);
            // Shows that nothing from the bad file was carried over, not even from a sound store
            // that merely could not be read.
            EXPECT_EQ(report.opened.count, 0u) << "a fresh store starts empty";
            ASSERT_THAT(kept, SizeIs(1));
            // The name in the log must be the one found on disk, so that the player can find the
            // file from the message.
            EXPECT_THAT(report.logLines[0], HasSubstr(kept[0]));
            ::chmod((prepared.dataDir / kept[0]).c_str(), 0644);
            // Every set-aside case records its bytes, so the dereference holds. Comparing inside
            // EXPECT_TRUE keeps a failure from printing thousands of binary characters.
            EXPECT_TRUE(platform_test::readFile(prepared.dataDir / kept[0]) == *prepared.originalBytes)
                << "the bad file is kept byte for byte";
            // The fresh file is a sound store that kept the session's writes, and opens without a word.
            LogCapture logs;
            // This second opening happens in the test process, after the child has ended, so it
            // sees only what really reached the disk.
            EXPECT_TRUE(openAndProbe(kind, prepared.dataDir).persistent);
            EXPECT_THAT(logs.lines(), IsEmpty());
            EXPECT_EQ(platform_test::integrityCheck(file), "ok");
            break;
        }

        case Expect::InMemory:
            ASSERT_THAT(report.logLines, SizeIs(1));
            EXPECT_THAT(report.logLines[0], ContainsRegex(c.reason));
            EXPECT_THAT(report.logLines[0], HasSubstr(prepared.dataDir.string()));
            EXPECT_FALSE(report.opened.persistent);
            // Sound stores that can be read but not written bring all 600 entries into memory; the
            // other in-memory cases have no store to read and start from 0.
            EXPECT_EQ(report.opened.count, c.keepsStoredValues ? kFilledCount : 0u);
            EXPECT_THAT(kept, IsEmpty());
            if (prepared.originalBytes) {
                ::chmod(file.c_str(), 0644);
                EXPECT_TRUE(platform_test::readFile(file) == *prepared.originalBytes) << "the file is left alone";
            } else {
                // The error code overload returns false instead of throwing if the path cannot be
                // examined.
                EXPECT_FALSE(fs::exists(file, ec));
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadStore,
                         ::testing::Combine(::testing::Values(Kind::Settings, Kind::Analytics),
                                            ::testing::ValuesIn(kBadCases)),
                         [](const auto& testCase) {
                             // Builds names such as Settings_GarbageBytes. GoogleTest requires
                             // them to be unique and made of letters, digits and underscores,
                             // which also binds the names in the case table.
                             return std::string(std::get<0>(testCase.param) == Kind::Settings ? "Settings_"
                                                                                          : "Analytics_") +
                                    std::get<1>(testCase.param).name;
                         });

TEST(BadStore, AnEarlierBadFileIsNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    LogCapture logs;
    for (const char* bytes : {"first bad file, long enough to be no database header",
                              "second bad file, long enough to be no database header"}) {
        platform_test::writeFile(file, bytes);
        // Opening sets the bad file aside and puts a fresh store in its place. The store closes at
        // the end of the pass, so the next pass overwrites a file that is no longer in use.
        const engine::SettingsStore store(dir);
        EXPECT_TRUE(store.file().has_value());
    }
    const auto kept = platform_test::namesStartingWith(dir, "settings.db.bad-");
    // The two passes follow each other at once, so the names must differ even for files set aside
    // within the same second.
    ASSERT_THAT(kept, SizeIs(2));
    std::vector<std::string> contents;
    for (const auto& name : kept) contents.push_back(platform_test::readFile(dir.path() / name));
    // The order of the names need not be the order in which the files were set aside, so the
    // contents are matched in any order.
    EXPECT_THAT(contents, ::testing::UnorderedElementsAre(HasSubstr("first"), HasSubstr("second")));
    EXPECT_THAT(logs.lines(), SizeIs(2));
}

TEST(BadStore, AFileLockedByAnotherProgramIsNeverSetAside) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    engine::SettingsStore(dir).setInt("coins", 5);
    // Another program takes the file for itself (exclusive locking shuts out readers too) and holds it
    // until told to let go.
    platform_test::LockingProgram other(file, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
    ASSERT_TRUE(other.holding());

    LogCapture logs;
    {
        engine::SettingsStore store(dir);
        EXPECT_FALSE(store.file().has_value());
        EXPECT_TRUE(store.setInt("coins", 6)) << "the session still plays, in memory";
    }
    other.release();
    ASSERT_THAT(logs.lines(), SizeIs(1));
    EXPECT_THAT(logs.lines()[0], HasSubstr(file.string()));
    EXPECT_THAT(logs.lines()[0], HasSubstr("locked"));
    EXPECT_THAT(platform_test::namesStartingWith(dir, "settings.db.bad-"), IsEmpty());
    EXPECT_EQ(engine::SettingsStore(dir).getInt("coins"), 5);
}

TEST(BadStore, AFileThatStopsTakingWritesMidSessionLeavesTheSessionInMemory) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    // The child may not grow any file past a little more than what the store holds now (as a full disk
    // would), so the store's writes start failing part way through the session.
    const platform_test::ChildResult child = platform_test::runInChild([&](int fd) {
        ::signal(SIGXFSZ, SIG_IGN);
        LogCapture logs;
        engine::SettingsStore store(dir);
        store.setInt("before", 1);
        std::uintmax_t largest = 0;
        // The limit set below applies to each file separately, so it starts from the largest one
        // in the folder, including any that SQLite keeps beside the store.
        for (const auto& entry : fs::directory_iterator(dir.path())) largest = std::max(largest, entry.file_size());
        const rlimit limit{largest + 64 * 1024, largest + 64 * 1024};
        // Because SIGXFSZ is ignored, a write past the limit fails with an error instead of ending
        // the process.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        bool allStored = true;
        // 200 values of 1000 characters are 200,000 bytes against 65,536 to spare, so the limit is
        // reached part way through the loop.
        for (int i = 0; i < 200; ++i) {
            std::string key = "k";  // (appended, not "k" + ...: GCC 12 warns wrongly on that at -O3)
            key += std::to_string(i);
            // The call stands first so that it is made on every pass; with allStored in front, one
            // failure would skip all later sets.
            allStored = store.setString(key, std::string(1000, 'x')) && allStored;
        }
        std::ostringstream report;
        report << "stored=" << allStored << "\npersistent=" << store.file().has_value() << "\nbefore="
               << store.getInt("before") << "\nlast=" << store.getString("k199").size() << "\n";
        for (const auto& line : logs.lines()) report << "log=" << line << "\n";
        platform_test::writeAll(fd, report.str());
        return 0;
    });
    ASSERT_EQ(child.exitCode, 0) << "signal " << child.signal;
    EXPECT_THAT(child.report, HasSubstr("stored=1\n")) << "every set kept its value for the session";
    EXPECT_THAT(child.report, HasSubstr("persistent=0\n"));
    EXPECT_THAT(child.report, HasSubstr("before=1\n")) << "what the file held came along into memory";
    EXPECT_THAT(child.report, HasSubstr("last=1000\n"));
    const Report parsed = parse(child.report);
    // Many sets follow the first failed write, yet the change to memory may be logged only once.
    ASSERT_THAT(parsed.logLines, SizeIs(1)) << child.report;
    EXPECT_THAT(parsed.logLines[0], HasSubstr(file.string()));
    EXPECT_THAT(parsed.logLines[0], HasSubstr("kept in memory for the rest of this session"));

    // The file itself stays sound, with what reached it.
    EXPECT_EQ(platform_test::integrityCheck(file), "ok");
    // The limit was set in the child alone, so this opening works on the file normally and finds
    // the value stored before the failure.
    EXPECT_EQ(engine::SettingsStore(dir).getInt("before"), 1);
}

// Another program takes the write lock of an open store for a while: each lost write is said, the session
// reads what it wrote (the level goes on, the wins count), and the next write after the lock is gone saves
// every kept change to the file.
TEST(BadStore, WritesKeptFromALockedFileAreSaidEveryTimeReadBackAndSavedAfter) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    engine::SettingsStore store(dir);
    ASSERT_TRUE(store.file().has_value());
    ASSERT_TRUE(store.setInt("CurrentLevel", 4));
    platform_test::LockingProgram other(file, "BEGIN IMMEDIATE", "ROLLBACK");
    ASSERT_TRUE(other.holding());
    {
        LogCapture logs;
        EXPECT_FALSE(store.updateInt("Wins", 0, [](int w) { return w + 1; }));
        EXPECT_FALSE(store.updateInt("CurrentLevel", 0, [](int l) { return l + 1; }));
        EXPECT_FALSE(store.setString("name", "player"));
        EXPECT_EQ(store.getInt("Wins"), 1) << "the session keeps its win";
        EXPECT_EQ(store.getInt("CurrentLevel"), 5) << "and plays the next level";
        EXPECT_TRUE(store.keepsChangesOnlyInMemory());
        EXPECT_THAT(store.entries(), ::testing::Contains(engine::SettingEntry{"Wins", 1}));
        ASSERT_THAT(logs.lines(), SizeIs(3)) << "every lost write is said";
        for (const std::string& line : logs.lines()) {
            EXPECT_THAT(line, HasSubstr(file.string()));
            EXPECT_THAT(line, HasSubstr("kept for this session only"));
        }
    }
    other.release();
    {
        LogCapture logs;
        EXPECT_TRUE(store.setInt("CurrentSkin", 2));
        EXPECT_FALSE(store.keepsChangesOnlyInMemory());
        EXPECT_THAT(logs.lines(), ::testing::ElementsAre(HasSubstr("changes kept in memory while the file was locked are saved")));
    }
    const engine::SettingsStore again(dir);
    EXPECT_EQ(again.getInt("Wins"), 1);
    EXPECT_EQ(again.getInt("CurrentLevel"), 5);
    EXPECT_EQ(again.getString("name"), "player");
    EXPECT_EQ(again.getInt("CurrentSkin"), 2);
}

// One flipped bit in the header's format version makes SQLite open a writable file read only (and an
// in-memory copy of its pages refused every write): the file is set aside, what it holds goes on in a
// fresh file, and writes work.
TEST(BadStore, AFileWhoseHeaderMakesItReadOnlyIsSetAsideAndItsSettingsCarriedOver) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    {
        engine::SettingsStore store(dir);
        store.setInt("Wins", 3);
        store.setInt("CurrentLevel", 7);
    }
    std::string bytes = platform_test::readFile(file);
    ASSERT_GE(bytes.size(), 100u);
    bytes[18] = char(bytes[18] ^ 0x01);  // the write format version: 2 (WAL) becomes 3
    platform_test::writeFile(file, bytes);
    LogCapture logs;
    engine::SettingsStore store(dir);
    EXPECT_TRUE(store.file().has_value());
    EXPECT_EQ(store.getInt("Wins"), 3);
    EXPECT_TRUE(store.setInt("Wins", 4));
    EXPECT_EQ(engine::SettingsStore(dir).getInt("CurrentLevel"), 7);
    ASSERT_THAT(logs.lines(), SizeIs(1));
    EXPECT_THAT(logs.lines()[0], HasSubstr("has a damaged header"));
    EXPECT_THAT(logs.lines()[0], HasSubstr("carried its 2 rows over"));
    EXPECT_THAT(platform_test::namesStartingWith(dir, "settings.db.bad-"), ::testing::Not(IsEmpty()));
}
