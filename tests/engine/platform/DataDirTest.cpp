/*
 * Checks that the data folder comes from the command line, then XDG_DATA_HOME, then HOME, and that
 * it exists afterwards. Each table row holds the inputs and the expected path; the single test
 * body moves them under a scratch folder, sets both variables and calls the resolver. The
 * environment is shared by the whole process, so guard objects restore it when a case ends.
 */
#include "engine/platform/DataDir.hpp"

#include "PlatformTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using platform_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets (or unsets) an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was unset is removed again, since an empty value is not the same as
        // none.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Paths are relative to a scratch root; "@" stands for it, so the table stays readable.
struct DataDirCase {
    const char* name;
    std::optional<std::string> commandLine;
    std::optional<std::string> xdgDataHome;
    std::string home;
    std::string expected;
};

std::string rooted(const std::string& text, const fs::path& root) {
    std::string out = text;
    // Replaces the first "@" only; text without one, such as "relative/xdg" or "", passes
    // unchanged.
    if (const auto at = out.find('@'); at != std::string::npos) out.replace(at, 1, root.string());
    return out;
}

class ResolveDataDir : public ::testing::TestWithParam<DataDirCase> {};

}  // namespace

TEST_P(ResolveDataDir, PicksTheRightFolderAndCreatesIt) {
    const DataDirCase& c = GetParam();
    TempDir root;
    ScopedEnv home("HOME", rooted(c.home, root));
    // nullopt unsets the variable while "" sets it to an empty value, two cases the table tests
    // separately.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome ? std::optional(rooted(*c.xdgDataHome, root)) : std::nullopt);
    std::optional<fs::path> fromCommandLine;
    if (c.commandLine) fromCommandLine = rooted(*c.commandLine, root);

    const fs::path dir = engine::resolveDataDir(fromCommandLine);

    EXPECT_EQ(dir, fs::path(rooted(c.expected, root)));
    EXPECT_TRUE(fs::is_directory(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveDataDir,
    ::testing::Values(
        DataDirCase{"CommandLineWins", "@/cli/deep/dir", "@/xdg", "@/home", "@/cli/deep/dir"},
        DataDirCase{"XdgDataHome", std::nullopt, "@/xdg", "@/home", "@/xdg/quorvik"},
        DataDirCase{"HomeWithoutXdg", std::nullopt, std::nullopt, "@/home", "@/home/.local/share/quorvik"},
        DataDirCase{"EmptyXdgIsIgnored", std::nullopt, "", "@/home", "@/home/.local/share/quorvik"},
        DataDirCase{"RelativeXdgIsIgnored", std::nullopt, "relative/xdg", "@/home", "@/home/.local/share/quorvik"},
        DataDirCase{"EmptyCommandLineIsIgnored", "", "@/xdg", "@/home", "@/xdg/quorvik"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
