// End-to-end checks of the stored settings and the analytics, through the real executable run headless in
// a throwaway data folder:
//   e2e_stores corrupt-settings QUORVIK   settings.db of garbage bytes: set aside, one log line, the game plays
//   e2e_stores stats QUORVIK SCRIPT       after a run, `quorvik stats` prints the level funnel table
//   e2e_stores windowed-files QUORVIK     two windowed runs: settings read back, shader programs reused
// The first two also play in a window with --windowed last.
// Prints what went wrong and exits non-zero on the first failed check.
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable. run() hands it to posix_spawn, so the
// game inherits the caller's environment, including the video driver choice that windowed runs
// depend on.
extern char** environ;

namespace {
namespace fs = std::filesystem;

// std::exit does not unwind the stack, so a TempDir still alive in a caller keeps its folder, with
// the trace and the stores, after a failed check.
[[noreturn]] void fail(const std::string& what) {
    std::cerr << "FAILED: " << what << "\n";
    std::exit(1);
}

// The message is built before the call even when the check passes, so whatever it reads must be
// valid either way. That is why size checks come before messages that use front().
void check(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

// Owns one new folder for the length of a scenario. The scenario's data, traces and captured
// output go inside it, so they disappear together when the scenario returns.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "quorvik-e2e-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string's own buffer, so the real name
        // can be taken from pattern only after the call.
        if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a temp folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        fs::remove_all(path_, ec);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Reads in binary so that the bytes can be compared exactly. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are flushed before
    // the game is started.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Joins with spaces and no quoting. The result goes into messages and is not passed to a shell.
std::string commandLine(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

// Runs the program and returns its exit code; its standard output goes to `output` when given.
int run(const std::vector<std::string>& args, const fs::path* output = nullptr) {
    // The pointers refer to the strings in args, which must stay unchanged until the spawn
    // returns. posix_spawn takes non-const pointers, hence the const_cast, and finds the end of
    // the list by the null entry.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The redirection happens in the child, so this program's own standard output is untouched.
    // O_TRUNC drops what an earlier run left in the file.
    if (output) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, so the returned value is what
    // strerror gets.
    if (spawned != 0) fail(commandLine(args) + ": cannot start it (" + std::strerror(spawned) + ")");
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) fail(commandLine(args) + ": lost track of it");
    // WEXITSTATUS has a meaning only for a normal exit, so a crash is caught first and reported by
    // its signal number.
    if (WIFSIGNALED(status)) fail(commandLine(args) + ": killed by signal " + std::to_string(WTERMSIG(status)));
    return WEXITSTATUS(status);
}

void checkExitedCleanly(int code, const std::vector<std::string>& args) {
    check(code == 0, commandLine(args) + ": exit code " + std::to_string(code) + ", expected 0");
}

std::vector<nlohmann::json> readTrace(const fs::path& path) {
    std::ifstream in(path);
    // Tested before any line is read; otherwise a missing file would look like an empty trace.
    check(in.good(), path.string() + ": no trace written");
    std::vector<nlohmann::json> lines;
    std::string text;
    // Counts from 1 so that a parse failure names the line as an editor shows it.
    for (int number = 1; std::getline(in, text); ++number) {
        try {
            lines.push_back(nlohmann::json::parse(text));
        } catch (const nlohmann::json::exception& e) {
            fail(path.string() + ":" + std::to_string(number) + ": not JSON: " + e.what());
        }
    }
    return lines;
}

// The match is a case-sensitive substring search in the text of "log" lines, so other trace lines
// that contain the word are not counted.
std::vector<std::string> logLinesMentioning(const std::vector<nlohmann::json>& trace, const std::string& word) {
    std::vector<std::string> out;
    for (const auto& line : trace) {
        if (line.value("type", "") != "log") continue;
        const std::string text = line.value("text", "");
        if (text.find(word) != std::string::npos) out.push_back(text);
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

std::vector<std::string> namesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Set by --windowed: the runs open the game's window (on the video driver the environment names) instead
// of playing headless, and so open the stores while the window opens and leave without closing it.
bool windowed = false;

std::vector<std::string> playArgs(const std::string& quorvik, const fs::path& dataDir, const fs::path& trace) {
    std::vector<std::string> args{quorvik, "--scene", "Test", "--frames", "30", "--data-dir", dataDir.string(), "--trace",
                                  trace.string()};
    // The flag goes right after the program path, giving "quorvik --headless --scene Test ...".
    // Callers can still append options at the end.
    if (!windowed) args.insert(args.begin() + 1, "--headless");
    return args;
}

// Searches from the back for the last "end" line and looks the key up in its settings object. A
// missing end line, settings object or key gives an empty string, so callers must test for empty
// before comparing two runs.
std::string settingOf(const std::vector<nlohmann::json>& trace, const std::string& key) {
    for (auto line = trace.rbegin(); line != trace.rend(); ++line) {
        if (line->value("type", "") == "end") return line->value("settings", nlohmann::json::object()).value(key, "");
    }
    return "";
}

void checkPlayedToTheEnd(const std::vector<nlohmann::json>& trace, const std::string& what) {
    // The emptiness test must come first, since back() on an empty vector is undefined. A run that
    // stopped early fails here because its last line is not of type "end".
    check(!trace.empty() && trace.back().value("type", "") == "end", what + ": the trace has no end line");
    const bool loaded = std::any_of(trace.begin(), trace.end(), [](const nlohmann::json& l) {
        return l.value("type", "") == "scene" && l.value("name", "") == "Test";
    });
    check(loaded, what + ": the trace never says the Test scene loaded");
}

int corruptSettings(const std::string& quorvik) {
    TempDir dir;
    const fs::path settingsFile = dir.path() / "settings.db";
    // Bytes that are no database at all (no SQLite header), the same every run.
    std::string garbage(8192, '\0');
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same bytes every
    // run. The first byte works out as 0xDC, while an SQLite file starts with 'S'.
    unsigned state = 12345u;
    for (char& c : garbage) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    writeFile(settingsFile, garbage);

    const fs::path tracePath = dir.path() / "trace.jsonl";
    const auto args = playArgs(quorvik, dir.path(), tracePath);
    checkExitedCleanly(run(args), args);
    const auto trace = readTrace(tracePath);
    checkPlayedToTheEnd(trace, "first run");

    const auto aboutSettings = logLinesMentioning(trace, "settings");
    // Exactly one line is required: none would mean the loss went unreported, and more would mean
    // repeated reports. It also makes front() below valid.
    check(aboutSettings.size() == 1,
          "expected exactly one log line about the settings store, got " + std::to_string(aboutSettings.size()) +
              ":" + joined(aboutSettings));
    const std::string& line = aboutSettings.front();
    check(line.find(settingsFile.string()) != std::string::npos, "the log line does not name the file: " + line);

    // The prefix includes ".bad-", so the new settings.db in the same folder is not counted.
    const auto kept = namesStartingWith(dir.path(), "settings.db.bad-");
    check(kept.size() == 1, "expected one set-aside file settings.db.bad-*, found " + std::to_string(kept.size()));
    check(line.find("kept it as " + kept.front()) != std::string::npos,
          "the log line does not say where the bad file went (" + kept.front() + "): " + line);
    check(readFile(dir.path() / kept.front()) == garbage, kept.front() + ": not the bytes of the bad file");
    // The header is 16 bytes including its closing zero. The explicit length keeps that zero,
    // which the plain string constructor would drop by stopping at 15.
    check(readFile(settingsFile).starts_with(std::string("SQLite format 3\0", 16)),
          "settings.db is not a fresh SQLite store after the run");

    // The fresh store is sound: the next run says nothing about it and sets nothing more aside.
    const fs::path secondTrace = dir.path() / "trace2.jsonl";
    const auto again = playArgs(quorvik, dir.path(), secondTrace);
    checkExitedCleanly(run(again), again);
    const auto trace2 = readTrace(secondTrace);
    checkPlayedToTheEnd(trace2, "second run");
    const auto secondLines = logLinesMentioning(trace2, "settings");
    check(secondLines.empty(), "the second run logged about the settings store:" + joined(secondLines));
    // The file from the first run is still there, so the count stays at 1; setting the store aside
    // under another name would make it 2.
    check(namesStartingWith(dir.path(), "settings.db.bad-").size() == 1, "the second run set the store aside again");
    std::cout << "corrupt settings: set aside as " << kept.front() << "; the game played on\n";
    return 0;
}

int statsAfterARun(const std::string& quorvik, const std::string& script) {
    TempDir dir;
    const fs::path tracePath = dir.path() / "trace.jsonl";
    auto args = playArgs(quorvik, dir.path(), tracePath);
    if (!script.empty()) args.insert(args.end(), {"--script", script});
    checkExitedCleanly(run(args), args);
    checkPlayedToTheEnd(readTrace(tracePath), "the run");

    const fs::path output = dir.path() / "stats.txt";
    // The same data folder as the run above, because the table is built from what that run stored.
    const std::vector<std::string> stats{quorvik, "stats", "--data-dir", dir.path().string()};
    checkExitedCleanly(run(stats, &output), stats);
    const std::string text = readFile(output);
    // With no newline in the text, find gives npos and substr takes the whole of it, so a one-line
    // output is still checked.
    const std::string header = text.substr(0, text.find('\n'));
    for (const char* column : {"level", "starts", "wins", "win rate %", "median play time s"})
        check(header.find(column) != std::string::npos,
              commandLine(stats) + ": the first line is not the funnel header (no \"" + column + "\"):\n" + text);
    check(header.starts_with("level"), commandLine(stats) + ": the header does not start with the level:\n" + text);
    std::cout << text;
    return 0;
}

// Two windowed runs in one data folder: the first stores the settings (closed whole, nothing left in a
// write-ahead log) and the shader programs; the second reads the same settings back and links the
// programs from those files without writing them again.
int windowedRunsKeepTheirFiles(const std::string& quorvik) {
    TempDir dir;
    const fs::path firstTrace = dir.path() / "trace.jsonl";
    const auto first = playArgs(quorvik, dir.path(), firstTrace);
    checkExitedCleanly(run(first), first);
    const auto trace = readTrace(firstTrace);
    checkPlayedToTheEnd(trace, "first run");
    const std::string userId = settingOf(trace, "FennicUserId");
    check(!userId.empty(), "the first run's end line has no FennicUserId setting");
    // Either no log file or an empty one passes. The existence test comes first because file_size
    // throws on a missing file.
    check(!fs::exists(dir.path() / "settings.db-wal") || fs::file_size(dir.path() / "settings.db-wal") == 0,
          "the settings store was left with an unmerged write-ahead log");
    const fs::path shaders = dir.path() / "shaders";
    std::vector<std::pair<fs::path, fs::file_time_type>> programs;
    // directory_iterator throws on a missing folder. The guard leaves the list empty instead, and
    // the check below reports it.
    if (fs::is_directory(shaders)) {
        for (const auto& entry : fs::directory_iterator(shaders)) programs.emplace_back(entry.path(), entry.last_write_time());
    }
    check(!programs.empty(), "the first run kept no shader programs in " + shaders.string());
    for (const auto& [path, time] : programs) check(path.extension() == ".bin", "a stray file among the programs: " + path.string());

    const fs::path secondTrace = dir.path() / "trace2.jsonl";
    const auto second = playArgs(quorvik, dir.path(), secondTrace);
    checkExitedCleanly(run(second), second);
    const auto trace2 = readTrace(secondTrace);
    checkPlayedToTheEnd(trace2, "second run");
    // The id was shown to be non-empty above, so two missing values cannot pass as equal.
    check(settingOf(trace2, "FennicUserId") == userId, "the second run did not read back the first run's settings");
    std::size_t now = 0;
    for (const auto& entry : fs::directory_iterator(shaders)) {
        ++now;
        const auto kept = std::find_if(programs.begin(), programs.end(), [&](const auto& p) { return p.first == entry.path(); });
        // Must precede the time check, which dereferences kept.
        check(kept != programs.end(), "the second run wrote a new program file " + entry.path().string());
        check(entry.last_write_time() == kept->second, "the second run wrote " + entry.path().string() + " again");
    }
    // The loop proved that each file present now was there before, so a smaller count means a
    // loss: 5 programs before and 4 now would fail here.
    check(now == programs.size(), "program files went missing");
    std::cout << "windowed runs: settings read back, " << programs.size() << " programs linked from their files\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Taken off before the arguments are counted, so "stats QUORVIK SCRIPT --windowed" is matched
    // below as three arguments. Anywhere but last it is treated as an ordinary argument.
    if (!args.empty() && args.back() == "--windowed") {
        windowed = true;
        args.pop_back();
    }
    if (args.size() == 2 && args[0] == "windowed-files") {
        windowed = true;
        return windowedRunsKeepTheirFiles(args[1]);
    }
    if (args.size() == 2 && args[0] == "corrupt-settings") return corruptSettings(args[1]);
    // An empty script stands for none given, and statsAfterARun then leaves out --script.
    if ((args.size() == 2 || args.size() == 3) && args[0] == "stats") return statsAfterARun(args[1], args.size() == 3 ? args[2] : "");
    std::cerr << "usage: e2e_stores corrupt-settings QUORVIK | stats QUORVIK [SCRIPT] | windowed-files QUORVIK "
                 "(the first two take --windowed last)\n";
    return 2;
}
