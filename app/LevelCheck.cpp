/*
 * Runs the level bot from the command line: it checks the arguments and data, searches or measures
 * one level after another, then prints a table and, if asked, a chart. For each level,
 * runLevelCheck hands searchLevel or measurePlan a set of callbacks that play attempts in worker
 * processes, replay a win in a fresh process and report progress. The reports gather in play
 * order, because the difficulty curve and the table's marks go by position. Arguments, level names
 * and folders are checked before the first play, so that a typing mistake does not surface after a
 * long search. Wins are confirmed by Replay, which forks, executes this same program and looks for
 * the Win state in the trace it leaves.
 */
#include "app/LevelCheck.hpp"

#include "app/BotPlay.hpp"
#include "app/DifficultyCurve.hpp"
#include "app/ForkPool.hpp"
#include "app/LevelChart.hpp"
#include "app/Registration.hpp"
#include "engine/platform/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/core/StaticData.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace Quorvik::app {
namespace {

// Accepts the text only when the number fills it: "12" passes, while "12x" stops short of the end
// and an empty text, a leading space or a value too large for N gives an error code. After such an
// error `out` keeps its old value, so callers must look at the result first.
template <class N>
bool parseNumber(const std::string& text, N& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// One line per level on stderr: rewritten in place on a terminal, printed once when the level is done
// otherwise (a log file gets no carriage returns).
class ProgressLine {
public:
    // Whether stderr is a terminal is settled once here; show() then draws nothing into a log,
    // while end() prints in both cases.
    ProgressLine(size_t levels) : levels_(levels), terminal_(::isatty(STDERR_FILENO) == 1) {}

    // Call this before stage() or end() for a level: it sets the name, the position and the clock
    // that their lines are built from.
    void begin(size_t index, const std::string& level) {
        index_ = index;
        level_ = level;
        started_ = std::chrono::steady_clock::now();
        show("starting", true);
    }
    // The first and the last count of a stage are forced past the time limit in show(), so a short
    // stage is still seen and a finished one does not stay at, say, 95/96. A total of 1 prints no
    // count.
    void stage(const std::string& stage, size_t done, size_t total) {
        stage_ = stage;
        std::ostringstream text;
        text << stage << (total > 1 ? " " + std::to_string(done) + "/" + std::to_string(total) : "");
        show(text.str(), done == 0 || done == total);
    }
    // Writes straight to stderr instead of through show(), so the result is neither held back by
    // the time limit nor lost in a log. The closing newline leaves it standing, and the next level
    // starts on a fresh line.
    void end(const LevelReport& r) {
        std::ostringstream text;
        if (!r.error.empty()) text << "cannot be played: " << r.error;
        else if (r.stored && r.winnable) text << "the stored plan of " << r.fewestThrows << (r.fewestThrows == 1 ? " throw" : " throws") << " wins as planned";
        else if (r.winnable) text << "won in " << r.fewestThrows << (r.fewestThrows == 1 ? " throw" : " throws");
        else text << "NOT WON (" << r.note << ")";
        text << "; " << std::fixed;
        // A stored plan is measured without sampling single throws, so it has no shares to print.
        if (!r.stored)
            text << std::setprecision(2) << r.screenShare() * 100.0 << "% of " << r.scanned << " single throws scored ("
                 << std::setprecision(1) << r.share() * 100.0 << "% of the " << r.samples << " that reach the level); ";
        if (r.aimMeasured() && r.stored) text << "model " << std::setprecision(0) << r.aimRate().rate * 100.0 << "% of " << r.aimTries << " noisy tries; ";
        else if (r.aimMeasured())
            text << "model " << std::setprecision(0) << r.aimRate().rate * 100.0 << "% of " << r.aimTries << " noisy tries of a plan of "
                 << r.plan.size() << (r.plan.size() == 1 ? " throw" : " throws") << " (moved in " << r.planRounds << " rounds); ";
        text << std::setprecision(1) << r.plays << " plays in " << std::setprecision(1) << r.seconds << " s";
        line(text.str());
        std::cerr << (terminal_ ? "\r\033[K" : "") << line_ << "\n";
        std::cerr.flush();
    }

private:
    void show(const std::string& what, bool force) {
        if (!terminal_) return;
        const auto now = std::chrono::steady_clock::now();
        // At most about ten redraws a second, unless forced; workers can finish plays far faster
        // than a terminal is worth repainting.
        if (!force && now - lastShown_ < std::chrono::milliseconds(100)) return;
        lastShown_ = now;
        const double seconds = std::chrono::duration<double>(now - started_).count();
        std::ostringstream text;
        text << what << " (" << std::fixed << std::setprecision(1) << seconds << " s)";
        line(text.str());
        // The carriage return goes back to the start of the line and the escape sequence clears
        // it, so a shorter text leaves no tail of a longer one.
        std::cerr << "\r\033[K" << line_;
        std::cerr.flush();
    }
    // The index counts from 0 and is shown from 1: index 0 of 12 levels reads "[1/12]".
    void line(const std::string& what) {
        line_ = "[" + std::to_string(index_ + 1) + "/" + std::to_string(levels_) + "] " + level_ + ": " + what;
    }

    size_t levels_;
    bool terminal_;
    size_t index_ = 0;
    std::string level_, stage_, line_;
    std::chrono::steady_clock::time_point started_, lastShown_;
};

// Follows the link that Linux keeps to the running program, so replays use this very executable
// whatever the working directory or search path. An empty path means failure, which runLevelCheck
// turns into exit code 2.
std::filesystem::path selfExecutable() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

// A throw-away folder, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the six X's in place, hence the mutable string. When
        // it fails, `path` stays empty; the destructor and Replay both test for that.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvik-levelcheck-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    // The error_code form keeps a failed removal from throwing out of a destructor.
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // A copy would name the same folder, and the first of the two to go would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// A stored plan file's throws; nothing, and why (naming the file), when it is missing or not a plan.
std::optional<std::vector<TimedThrow>> readStoredPlan(const std::filesystem::path& file, std::string& why) {
    if (!std::filesystem::is_regular_file(file)) {
        why = "no stored plan " + file.string();
        return std::nullopt;
    }
    const std::optional<Script> script = loadScript(file, why);
    if (!script) return std::nullopt;
    std::optional<std::vector<TimedThrow>> plan = planOfScript(*script, why);
    // planOfScript is handed the script and not its path, so the file's name is put in front of
    // its message here.
    if (!plan) why = file.string() + ": " + why;
    return plan;
}

// Replaces the whole file. The stream is closed before it is tested because buffered text may
// reach the disk only then, so a full disk shows up as well; a file that could not be opened ends
// in the same error.
bool writeText(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace

// Walks the arguments once, left to right. A repeated option overwrites its earlier value, except
// --level, which adds to the list. Numbers and known names are checked here; whether levels and
// folders exist is left to runLevelCheck.
std::optional<LevelCheckOptions> parseLevelCheckOptions(const std::vector<std::string>& rest, std::string& error) {
    LevelCheckOptions o;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        // Takes the next argument whatever it looks like and moves the loop's index past it: in
        // "--level --coarse" the level is named "--coarse". `a` still refers to the option itself,
        // so the error texts name the right one.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= rest.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return rest[++i];
        };
        // The lowest value depends on the option: 0 is a real choice for --aim-tries and
        // --aim-rounds, where it switches something off, but is refused for --samples, --jobs and
        // --aim-plans.
        auto count = [&](int lowest) -> std::optional<int> {
            auto v = value();
            if (!v) return std::nullopt;
            int n = 0;
            if (!parseNumber(*v, n) || n < lowest) {
                error = a + " expects a whole number of at least " + std::to_string(lowest) + ", not \"" + *v + "\"";
                return std::nullopt;
            }
            return n;
        };
        if (a == "--coarse") {
            o.coarse = true;
        } else if (a == "--fresh") {
            o.fresh = true;
        } else if (a == "--level") {
            auto v = value();
            if (!v) return std::nullopt;
            o.levels.push_back(*v);
        } else if (a == "--samples") {
            auto n = count(1);
            if (!n) return std::nullopt;
            o.samples = *n;
        } else if (a == "--jobs") {
            auto n = count(1);
            if (!n) return std::nullopt;
            o.jobs = *n;
        } else if (a == "--solutions") {
            auto v = value();
            if (!v) return std::nullopt;
            o.solutions = *v;
        } else if (a == "--chart") {
            auto v = value();
            if (!v) return std::nullopt;
            o.chart = *v;
        } else if (a == "--aim-tries") {
            auto n = count(0);
            if (!n) return std::nullopt;
            o.aimTries = *n;
        } else if (a == "--aim-plans") {
            auto n = count(1);
            if (!n) return std::nullopt;
            o.aimPlans = *n;
        } else if (a == "--plans") {
            auto v = value();
            if (!v) return std::nullopt;
            o.plans = *v;
        } else if (a == "--aim-rounds") {
            auto n = count(0);
            if (!n) return std::nullopt;
            o.aimRounds = *n;
        } else if (a == "--aim-sigma") {
            auto v = value();
            if (!v) return std::nullopt;
            float sigma = 0.f;
            // The negated comparison also turns away "nan", which from_chars accepts and which
            // would pass a plain `sigma < 0` test; "inf" fails the upper limit.
            if (!parseNumber(*v, sigma) || !(sigma >= 0.f) || sigma > 500.f) {
                error = a + " expects pixels from 0 to 500, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.aimSigma = sigma;
        } else {
            error = "unknown levelcheck argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Conflicts are tested after the loop, so the order in which the options were given does not
    // matter.
    if (o.plans && o.solutions) {
        error = "--plans measures the stored plans and searches nothing, so it writes no --solutions";
        return std::nullopt;
    }
    if (o.plans && o.fresh) {
        error = "--plans measures the stored plans and searches nothing, so --fresh has no search to change";
        return std::nullopt;
    }
    return o;
}

// The preset comes first and single options are laid over it, so "--coarse --samples 200" is the
// coarse search with 200 samples. Options that were not given leave the preset's value alone.
SearchSettings levelCheckSettings(const LevelCheckOptions& options) {
    SearchSettings settings = options.coarse ? SearchSettings::coarse() : SearchSettings{};
    if (options.samples) settings.samples = *options.samples;
    // One option sets two counts: 96 tries to measure give 24 per plan to compare, and 4 give 2,
    // the lower limit. Zero has to stay zero in both, since the limit of 2 would otherwise keep
    // the comparison running with the model switched off.
    if (options.aimTries) {
        settings.aimMeasure = *options.aimTries;
        // The plans are compared on a quarter as many tries each as the chosen one is measured on.
        settings.aimTries = *options.aimTries > 0 ? std::max(2, *options.aimTries / 4) : 0;
    }
    if (options.aimPlans) settings.aimPlans = *options.aimPlans;
    if (options.aimRounds) settings.aimRounds = *options.aimRounds;
    if (options.aimSigma) settings.aim.sigma = *options.aimSigma;
    return settings;
}

// Judges the curve on the aim model's rates as soon as one report has them, else on the share of
// scoring throws. The column layout is the same either way; cells without a value show a dash.
void printLevelTable(const std::vector<LevelReport>& reports, std::ostream& out) {
    // Starts at the width of the heading "level", so short names do not push the columns out of
    // line with it.
    size_t nameWidth = 5;
    for (const LevelReport& r : reports) nameWidth = std::max(nameWidth, r.level.size());
    const int name = static_cast<int>(nameWidth);
    const CurveReport shareCurve = assessCurve(reports);
    const bool modelled = std::any_of(reports.begin(), reports.end(), [](const LevelReport& r) { return r.aimMeasured(); });
    const CurveReport curve = modelled ? assessAimCurve(reports) : shareCurve;
    out << std::left << std::setw(name) << "level" << "  kind  winnable  throws  model  interval  expect    share  reached  seconds  curve\n";
    auto fixed = [](double value, int decimals, const char* unit) {
        std::ostringstream text;
        text << std::fixed << std::setprecision(decimals) << value << unit;
        return text.str();
    };
    // Gives the three model cells of a row together: win rate, interval and expected throws. A
    // report that was not measured keeps the dashes.
    auto model = [&](const LevelReport& r) {
        std::array<std::string, 3> cells{"-", "-", "-"};
        if (!r.aimMeasured()) return cells;
        const RateInterval rate = r.aimRate();
        // A decimal under 10 %, where one try in a few hundred still shows.
        cells[0] = fixed(rate.rate * 100.0, rate.rate > 0.0 && rate.rate < 0.1 ? 1 : 0, "%");
        // The dash between the two ends is passed as the first number's unit: 0.42 and 0.61 become
        // "42-61%".
        cells[1] = fixed(rate.low * 100.0, 0, "-") + fixed(rate.high * 100.0, 0, "%");
        // By the legend below, this is the plan's throws divided by its win rate: 3 throws at 50%
        // give 6.0. With no wins there is no finite number, and the cell says "never".
        const double expect = r.aimExpectedThrows();
        cells[2] = std::isfinite(expect) ? fixed(expect, 1, "") : "never";
        return cells;
    };
    // The marks are read with the reports' own index, so the curve must be assessed on this same
    // list in this same order.
    for (size_t i = 0; i < reports.size(); ++i) {
        const LevelReport& r = reports[i];
        std::ostringstream row;
        row << std::left << std::setw(name) << r.level << "  " << std::setw(4) << (r.error.empty() ? toString(r.kind) : "-") << "  "
            << std::setw(8) << (r.winnable ? "yes" : "NO") << "  " << std::right << std::setw(6)
            << (r.winnable ? std::to_string(r.fewestThrows) : "-") << "  " << std::setw(5) << model(r)[0] << "  " << std::setw(8) << model(r)[1]
            << "  " << std::setw(6) << model(r)[2] << "  " << std::setw(7) << (r.stored ? "-" : fixed(r.screenShare() * 100.0, 2, "%")) << "  "
            << std::setw(7) << (r.stored ? "-" : fixed(r.share() * 100.0, 1, "%")) << "  " << std::setw(7) << fixed(r.seconds, 1, "") << "  "
            << toString(curve.marks[i]);
        // Built as a string first so that the padding left behind by an empty last cell can be cut
        // off.
        std::string line = row.str();
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << "\n";
    }
    if (modelled) {
        // The search cannot come back empty: `modelled` is true only when such a report exists.
        // Its tries and spread stand for the run, as runLevelCheck passes the same settings for
        // each level.
        const LevelReport& any = *std::find_if(reports.begin(), reports.end(), [](const LevelReport& r) { return r.aimMeasured(); });
        out << "model: wins of " << (any.stored ? std::string("the stored plan") : "the most forgiving of " + std::to_string(any.plansTried) + " winning plans")
            << " in " << any.aimTries
            << " tries, the release point off by a Gaussian " << fixed(any.aimSigma, 0, " px")
            << " (at 1080x1920); interval: its 95% Wilson interval; expect: throws until a win for a player who keeps "
               "trying the plan (its throws / model rate)\n";
        // `throws` is the fewest found; a plan kept for being more forgiving may be longer.
        std::string longer;
        // Where the fewest throws are 2 but the measured plan has 3, the level is listed with
        // "(3)", which explains why the expected throws do not follow from the throws column.
        for (const LevelReport& r : reports)
            if (r.aimMeasured() && !r.stored && r.plan.size() > static_cast<size_t>(r.fewestThrows))
                longer += (longer.empty() ? "" : ", ") + r.level + " (" + std::to_string(r.plan.size()) + ")";
        if (!longer.empty()) out << "plans longer than the fewest throws, kept for being more forgiving per throw: " << longer << "\n";
    }
    // Stored plans measured as they are carry no share.
    const bool searched = std::any_of(reports.begin(), reports.end(), [](const LevelReport& r) { return !r.stored; });
    if (searched)
        out << "share: of all single throws over the screen and the power slider; "
               "reached: of those whose flight reaches the level\n";
    out << curve.summary << "\n";
    for (const std::string& problem : curve.problems) out << "  " << problem << "\n";
    // Without the model, `curve` already is the share curve, and this line would print its summary
    // twice.
    if (modelled && searched) out << "share " << shareCurve.summary << "\n";
    for (const LevelReport& r : reports) {
        if (!r.error.empty()) out << r.level << ": cannot be played: " << r.error << "\n";
        else if (!r.winnable) out << r.level << ": not won: " << r.note << "\n";
        else if (r.stored && !r.note.empty()) out << r.level << ": " << r.note << "\n";
        // Stands apart from the chain above because a shipped plan that could not be used can go
        // with any outcome, a win included.
        if (!r.knownPlanProblem.empty()) out << r.level << ": " << r.knownPlanProblem << "\n";
    }
}

// Holds the child process and the folder it reads from and writes to. `pid` stays -1 until the
// fork succeeds, which tells the other methods that there is nothing to wait for.
struct Replay::Impl {
    std::filesystem::path exe;
    TempDir dir;
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
    std::optional<std::string> failure;  // why it could not start

    // Returns true once there is nothing left to wait for, including when no process was started.
    // Without `wait`, a child still running makes waitpid return 0, and the answer is false.
    // `ended` prevents a second waitpid after the child was collected, when its number may belong
    // to another process.
    bool reap(bool wait) {
        if (ended || pid < 0) return true;
        pid_t got;
        // A signal can interrupt the call without saying anything about the child, so it is
        // repeated. Any other error counts as ended, which keeps callers from waiting on a child
        // that cannot be collected.
        while ((got = ::waitpid(pid, &status, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
        }
        ended = got == pid || got < 0;
        return ended;
    }
};

// Does not wait for the replay. The failures handled here are stored rather than thrown: running()
// is then false at once and verdict() returns the reason.
Replay::Replay(const std::filesystem::path& exe, const std::string& level, const Script& script) : impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    r.exe = exe;
    if (r.dir.path.empty()) {
        r.failure = "cannot make a temporary folder for the replay";
        return;
    }
    const std::filesystem::path file = r.dir.path / (level + ".json");
    if (std::string error; !writeText(file, formatScript(script), error)) {
        r.failure = error;
        return;
    }
    // The trace goes to a file, so the replay never waits for this process to read it.
    std::vector<std::string> args = {exe.string(), "--headless", "--scene", level, "--script", file.string(),
                                     "--trace", (r.dir.path / "trace.jsonl").string(), "--data-dir", (r.dir.path / "data").string()};
    // fork copies unwritten output into the child along with the rest of memory; emptying the
    // buffers first leaves one copy of it.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        r.failure = "cannot start the replay";
        return;
    }
    if (pid == 0) {
        // The child's output would otherwise mix with the table on stdout and the progress line on
        // stderr.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        std::vector<char*> argv;
        // execv needs a null-terminated array of pointers to mutable text; these point into
        // `args`, which lives on in the child's own copy of memory. Should execv fail, _exit
        // leaves without running the exit handlers inherited from the bot, and its code 127 makes
        // verdict() report a failed replay.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    r.pid = pid;
}

// Waits before `impl_` goes, because its folder is deleted with it and the child may still be
// writing the trace there.
Replay::~Replay() { impl_->reap(true); }

// A quick poll that also collects a finished child, so its exit status is ready for verdict().
bool Replay::running() { return !impl_->reap(false); }

// Checks in order whether the replay started, whether it exited with code 0 and whether its trace
// shows the win. It may be called again: the child is collected once and the trace stays until the
// object goes.
std::optional<std::string> Replay::verdict() {
    Impl& r = *impl_;
    if (r.failure) return r.failure;
    // The status in the message is the raw value from waitpid, not the exit code: on Linux an exit
    // code of 127 reads 32512, which is 127 times 256.
    r.reap(true);
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0)
        return "the replay by " + r.exe.filename().string() + " failed (status " + std::to_string(r.status) + ")";
    std::ifstream lines(r.dir.path / "trace.jsonl");
    for (std::string line; std::getline(lines, line);) {
        // Parsing without exceptions turns a broken line into a value that is not an object, so it
        // is skipped. A trace that is absent yields no lines and ends in the message below.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("type", "") == "state" && j.value("state", "") == "Win") return std::nullopt;
    }
    return "the win did not replay in a fresh process";
}

// Blocks until the process ends; the temporary Replay then removes its folder before this returns.
std::optional<std::string> replayWins(const std::filesystem::path& exe, const std::string& level, const Script& script) {
    return Replay(exe, level, script).verdict();
}

int runLevelCheck(const Options& options) {
    std::string error;
    const std::optional<LevelCheckOptions> check = parseLevelCheckOptions(options.rest, error);
    if (!check) {
        std::cerr << "quorvik levelcheck: " << error << "\n" << usage();
        return 2;
    }

    // The bot's own process plays nothing: every play happens in a forked copy of it as it stands here.
    engine::setLogToStderr(false);
    engine::openSettingsInMemory();
    registerAllTypes();
    const StaticData* data = nullptr;
    try {
        data = &engine::assets().dataAsset<StaticData>("data/StaticData");
    } catch (const engine::LoadError& e) {
        std::cerr << "quorvik levelcheck: " << e.what() << "\n";
        return 2;
    }
    std::vector<std::string> levels = check->levels;
    // Levels named on the command line replace the list rather than add to it.
    if (levels.empty()) {
        if (!data->Levels || data->Levels->Scenes.empty()) {
            std::cerr << "quorvik levelcheck: data/StaticData.json: the level list is missing or empty\n";
            return 2;
        }
        levels = data->Levels->Scenes;
    }
    // The whole list is checked before anything is played. The name test comes first because the
    // name becomes part of file paths here and later for plans, solutions and replays.
    for (const std::string& level : levels)
        if (!engine::isSafeSceneName(level) || !engine::assetExists("scenes/" + level + ".json")) {
            std::cerr << "quorvik levelcheck: no level scene named \"" << level << "\" (looked for "
                      << (engine::assetRoot() / "scenes" / (level + ".json")).string() << ")\n";
            return 2;
        }
    const std::filesystem::path exe = selfExecutable();
    if (exe.empty()) {
        std::cerr << "quorvik levelcheck: cannot find the quorvik executable to replay solutions with\n";
        return 2;
    }
    if (check->plans && !std::filesystem::is_directory(*check->plans)) {
        std::cerr << "quorvik levelcheck: no plans folder " << check->plans->string() << "\n";
        return 2;
    }
    // Made before the search, so a folder that cannot be created costs no playing time.
    if (check->solutions) {
        std::error_code ec;
        std::filesystem::create_directories(*check->solutions, ec);
        if (ec) {
            std::cerr << "quorvik levelcheck: cannot make the solutions folder " << check->solutions->string() << ": " << ec.message() << "\n";
            return 2;
        }
    }

    SearchSettings settings = levelCheckSettings(*check);
    if (options.seed) settings.seed = *options.seed;
    ProgressLine progress(levels.size());
    // Shared by two callbacks: onStage stores the name of the current stage, and `evaluate` puts
    // it in front of its counts, since the players report only how many attempts are finished.
    std::string stage;

    const int jobs = check->jobs > 0 ? check->jobs : availableCores();
    AttemptPlayers players(jobs);  // the same workers for every level
    // With more than one job, a replay runs alongside the plays and takes one of the jobs while it does.
    std::vector<std::shared_ptr<Replay>> replaying;
    if (jobs > 1)
        players.shareJobsWith([&] {
            // Finished replays are dropped before counting: with 8 jobs and 2 replays still
            // running the answer is 2. Dropping one here does not lose its result, because the
            // Verdict handed to the search holds the same object.
            std::erase_if(replaying, [](const std::shared_ptr<Replay>& r) { return !r->running(); });
            return static_cast<int>(replaying.size());
        });
    const Evaluator evaluate = [&](const std::vector<Attempt>& attempts) {
        return players.play(attempts, [&](size_t finished) { progress.stage(stage, finished, attempts.size()); });
    };

    std::vector<LevelReport> reports;
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string& level = levels[i];
        progress.begin(i, level);
        LevelSearchInput input{level, data->GiveUpPowerMin, data->GiveUpPowerMax, data->GiveUpPowerCooldown};
        // The waiting form of the check: the search stands still until the replay has ended. It
        // refers to this turn's `level`, so it must not be kept beyond the loop body.
        const Verifier verify = [&](const std::vector<TimedThrow>& throws) {
            progress.stage("replaying the win", 0, 1);
            return replayWins(exe, level, throwScript(throws));
        };
        // With one job this stays empty, as a replay alongside the plays would be a second
        // process. Otherwise the replay starts at once, is entered in `replaying` so that it
        // counts against the jobs, and is kept alive by the returned Verdict until its result has
        // been asked for.
        const VerifierStart startVerify = jobs > 1 ? VerifierStart([&](const std::vector<TimedThrow>& throws) {
            auto replay = std::make_shared<Replay>(exe, level, throwScript(throws));
            replaying.push_back(replay);
            return Verdict([replay] { return replay->verdict(); });
        })
                                                   : VerifierStart();
        const SearchProgress onStage = [&](const std::string& s, size_t done, size_t total) {
            stage = s;
            progress.stage(s, done, total);
        };
        LevelReport report;
        if (check->plans) {
            // The stored plan as it is: a missing or foreign file is that level's error row.
            std::string why;
            const std::optional<std::vector<TimedThrow>> plan = readStoredPlan(*check->plans / (level + ".json"), why);
            if (plan) {
                report = measurePlan(level, *plan, settings, evaluate, verify, onStage, startVerify);
            } else {
                report.level = level;
                report.stored = true;
                report.error = why;
            }
        } else {
            // The plan that ships with the level is where the search for the most forgiving one starts
            // too (a level without one, like a new level, is searched from nothing).
            std::string knownProblem;
            const std::filesystem::path shipped = engine::assetRoot() / "plans" / (level + ".json");
            // A shipped plan serves as a start only when there are rounds to move it, so
            // --aim-rounds 0 skips it as --fresh does. A missing file is passed over silently,
            // while one that cannot be read leaves its reason in `knownProblem` and the search
            // goes on.
            if (!check->fresh && settings.aimRounds > 0 && std::filesystem::exists(shipped))
                if (std::optional<std::vector<TimedThrow>> known = readStoredPlan(shipped, knownProblem)) input.knownPlan = std::move(*known);
            report = searchLevel(input, settings, evaluate, verify, onStage, startVerify);
            // Added after the search because the returned report replaces the whole of the earlier
            // one.
            if (!knownProblem.empty()) report.knownPlanProblem = knownProblem + "; searched without it";
        }
        // Written level by level, so a run that is stopped early keeps the scripts of the levels
        // already won. A failed write ends the run with code 2, before the table.
        if (check->solutions && report.winnable) {
            const std::filesystem::path file = *check->solutions / (level + ".json");
            // The most forgiving plan when the aim model ran (it was replayed to a win like the solution).
            const std::vector<TimedThrow>& plan = report.aimMeasured() && !report.plan.empty() ? report.plan : report.solution;
            if (!writeText(file, formatScript(throwScript(plan)), error)) {
                std::cerr << "quorvik levelcheck: " << error << "\n";
                return 2;
            }
        }
        // Must come before the push_back, which moves the report's contents away.
        progress.end(report);
        reports.push_back(std::move(report));
    }

    printLevelTable(reports, std::cout);
    // The table is already out at this point, so a chart that cannot be written changes the exit
    // code but does not cost the results.
    if (check->chart) {
        if (!writeShareChart(reports, *check->chart, error)) {
            std::cerr << "quorvik levelcheck: " << error << "\n";
            return 2;
        }
    }
    // Winning alone decides between 0 and 1; problems in the curve are printed but do not count.
    // The list cannot be empty here, so a 0 stands for at least one level won.
    const bool allWon = std::all_of(reports.begin(), reports.end(), [](const LevelReport& r) { return r.winnable; });
    return allWon ? 0 : 1;
}

}  // namespace Quorvik::app
