// The one way the game reads outside files, and what it writes out: only a regular file (after links)
// within its limit is read, anything else is one line naming the file, never a hang or a huge
// allocation; a file that cannot be written whole is not left behind cut off; text from outside reaches
// the trace and the log as UTF-8, and a terminal as text.
#include "PlatformTestSupport.hpp"

#include "engine/platform/CheckedFile.hpp"
#include "engine/platform/TextSafety.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform_test::TempDir;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr engine::FileLimit kSmall{"a test file", 64};

struct FileCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;
    const char* expected;  // in the error; empty: read, giving "contents"
};

class CheckedFileRead : public ::testing::TestWithParam<FileCase> {};

TEST_P(CheckedFileRead, ReadsOnlyARegularFileWithinItsLimit) {
    TempDir dir;
    const fs::path path = GetParam().make(dir.path());
    std::string error;
    // A named pipe with no writer would block an ordinary open for ever: the test would time out.
    const auto bytes = engine::readCheckedFile(path, kSmall, &error);
    if (*GetParam().expected == '\0') {
        ASSERT_TRUE(bytes) << error;
        EXPECT_EQ(*bytes, "contents");
        return;
    }
    EXPECT_FALSE(bytes);
    EXPECT_THAT(error, StartsWith(path.string() + ": "));
    EXPECT_THAT(error, HasSubstr(GetParam().expected));
}

fs::path fileWith(const fs::path& dir, const std::string& bytes) {
    platform_test::writeFile(dir / "file", bytes);
    return dir / "file";
}

fs::path fifo(const fs::path& dir) {
    ::mkfifo((dir / "pipe").c_str(), 0644);
    return dir / "pipe";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedFileRead,
    ::testing::Values(
        FileCase{"RegularFile", [](const fs::path& d) { return fileWith(d, "contents"); }, ""},
        FileCase{"LinkToARegularFile",
                 [](const fs::path& d) {
                     fs::create_symlink(fileWith(d, "contents"), d / "link");
                     return d / "link";
                 },
                 ""},
        FileCase{"Folder", [](const fs::path& d) { fs::create_directory(d / "sounds"); return d / "sounds"; },
                 "is a folder, not a file"},
        FileCase{"NamedPipe", fifo, "is a named pipe, not a file"},
        FileCase{"LinkToANamedPipe",
                 [](const fs::path& d) {
                     fs::create_symlink(fifo(d), d / "link");
                     return d / "link";
                 },
                 "is a named pipe, not a file"},
        FileCase{"Device", [](const fs::path&) { return fs::path("/dev/zero"); }, "is a device, not a file"},
        FileCase{"BeyondItsLimit", [](const fs::path& d) { return fileWith(d, std::string(65, 'x')); },
                 "is 65 bytes, more than the 64 bytes a test file may be"},
        FileCase{"Missing", [](const fs::path& d) { return d / "gone"; }, "No such file or directory"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CheckedFileWrite, AFileThatCannotBeWrittenWholeIsRemovedAndSaysSo) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(engine::writeWholeFile(dir.path() / "shot.png", "picture", &error)) << error;
    EXPECT_EQ(platform_test::readFile(dir.path() / "shot.png"), "picture");
    // A full disk, as the kernel's always-full device gives it.
    EXPECT_FALSE(engine::writeWholeFile("/dev/full", std::string(10000, 'x'), &error));
    EXPECT_THAT(error, HasSubstr("/dev/full: was not written whole"));
    EXPECT_TRUE(fs::exists("/dev/full")) << "a device is never removed";
    // A file cut off part way: the process may not grow files past 4 KB.
    const platform_test::ChildResult child = platform_test::runInChild([&](int fd) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        std::string why;
        const bool written = engine::writeWholeFile(dir.path() / "big.png", std::string(100000, 'x'), &why);
        platform_test::writeAll(fd, why);
        return written ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.report;
    EXPECT_THAT(child.report, HasSubstr("the partial file was removed"));
    EXPECT_FALSE(fs::exists(dir.path() / "big.png"));
}

struct TextCase {
    const char* name;
    std::string given;
    std::string asUtf8;
    std::string onTerminal;
};

class OutsideText : public ::testing::TestWithParam<TextCase> {};

TEST_P(OutsideText, IsWrittenAsValidUtf8AndShownOnATerminalAsText) {
    const TextCase& c = GetParam();
    EXPECT_EQ(engine::validUtf8(c.given), c.asUtf8);
    EXPECT_TRUE(engine::isValidUtf8(engine::validUtf8(c.given)));
    EXPECT_EQ(engine::terminalSafe(c.given), c.onTerminal);
    // What a trace line holds, keys included, dumps without throwing.
    nlohmann::json line = {{"text", c.given}, {"settings", {{c.given, c.given}}}};
    engine::makeValidUtf8(line);
    EXPECT_NO_THROW((void)line.dump());
    EXPECT_EQ(line["text"], c.asUtf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideText,
    ::testing::Values(TextCase{"Ascii", "Level01", "Level01", "Level01"},
                      TextCase{"WellFormedUtf8", "Niveau \xC3\xA9t\xC3\xA9 \xE2\x98\x85", "Niveau \xC3\xA9t\xC3\xA9 \xE2\x98\x85",
                               "Niveau \xC3\xA9t\xC3\xA9 \xE2\x98\x85"},
                      TextCase{"StrayByte", "a\xFF" "b", "a\\xFFb", "a\\xFFb"},
                      TextCase{"CutOffSequence", "star \xE2\x98", "star \\xE2\\x98", "star \\xE2\\x98"},
                      TextCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF", "\\xC0\\xAF"},
                      TextCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
                      TextCase{"TerminalTitle", "\x1B]0;owned\x07Level01", "\x1B]0;owned\x07Level01",
                               "\\x1B]0;owned\\x07Level01"},
                      TextCase{"ClearScreen", "\x1B[2J\r\n", "\x1B[2J\r\n", "\\x1B[2J\\x0D\\x0A"},
                      TextCase{"C1Introducer", "\xC2\x9B" "2J", "\xC2\x9B" "2J", "\\u009B2J"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
