// Opens the real game window (run under Xvfb), finds the menu's start button where the UI template lays it
// out in the window as scaled to fit the display, clicks it with the X server's own mouse, waits for the
// trace to say the game is in play, closes the window with Escape and checks the run ended cleanly.
//   e2e_window <quorvik> <assets dir>      (exits 77, skipped, without xdotool or a display)
//   e2e_window --skip <reason>             (exits 77: the build found no xvfb-run)
#include "ProcessSupport.hpp"

#include "UiLayout.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves the declaration of environ to the program; the Game constructor walks it to build
// the child's environment.
extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {
using e2e::readFile;

constexpr int kSkipped = 77;
constexpr auto kWaitForState = 20s;
constexpr auto kWaitForExit = 10s;
// The button is laid out at this size and the click is scaled down from it, so both steps must use
// the same pair.
constexpr int kReferenceWidth = 1080, kReferenceHeight = 1920;

// A shell command's standard output and its exit code.
struct Output {
    // Stays -1 when the pipe cannot be opened, and is also -1 when the shell is ended by a signal,
    // so callers need only compare with 0.
    int code = -1;
    std::string text;
};

// Runs the command through the shell and blocks until its output closes. Only standard output is
// collected; errors go to this program's own stderr unless the command redirects them.
Output capture(const std::string& command) {
    Output out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
    const int status = ::pclose(pipe);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The game process: started without the offscreen video driver, so it opens a real window.
class Game {
public:
    // Copies this process's environment without the two SDL driver entries, so the video driver is
    // left to SDL, and spawns the game with its output sent to files in dir. A failed spawn leaves
    // pid_ at -1 for started() to report.
    Game(const std::string& quorvik, const fs::path& dir) : dir_(dir) {
        std::vector<std::string> env;
        // The 16 characters compared include the "=", so only these exact names are dropped.
        // Removing an inherited audio driver also keeps the entry added below from being a
        // duplicate.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0) env.emplace_back(*e);
        env.emplace_back("SDL_AUDIODRIVER=dummy");
        const std::vector<std::string> args = {quorvik, "--scene", "Test", "--data-dir", (dir / "data").string(),
                                               "--trace", tracePath().string()};
        // These arrays point into the strings of args and env, so neither vector may change
        // between here and the spawn.
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        // The spawn call finds the end of each array by its null pointer.
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn returns an error number instead of setting errno, and it does not search
        // PATH, so quorvik has to be a path to the executable.
        if (posix_spawn(&pid_, quorvik.c_str(), &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    // Asks running() first, so that a process already reaped is not signalled through a stale pid.
    // The blocking wait after the kill collects the zombie.
    ~Game() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would hold the same pid, and both destructors would try to end it.
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool started() const { return pid_ > 0; }
    fs::path tracePath() const { return dir_ / "trace.jsonl"; }

    // Reaps the process if it has ended; true while it runs.
    bool running() {
        // Once the exit code is stored the child has been reaped, and waiting for it again would
        // fail.
        if (pid_ <= 0 || exitCode_) return false;
        int status = 0;
        // With WNOHANG the call returns 0 at once while the child is still running.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Death by a signal is reported the way shells do it: signal 9 gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    std::optional<int> exitCode() const { return exitCode_; }

    std::string diagnostics() const {
        const std::string trace = readFile(tracePath());
        // Takes at most the final 1500 bytes: a trace of 2000 starts at 500, a trace of 900 at 0.
        // The comparison keeps the unsigned subtraction from wrapping on short traces.
        return "\n--- quorvik's errors:\n" + readFile(dir_ / "stderr.txt") + "--- the trace's last lines:\n" +
               trace.substr(trace.size() > 1500 ? trace.size() - 1500 : 0);
    }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// Thrown out of the checks, so that the game process is ended on the way out.
struct Failure {
    std::string what;
};

// Reads the game's files at the moment of failure, so the message shows the state that failed the
// check.
[[noreturn]] void fail(const std::string& what, const Game& game) { throw Failure{what + game.diagnostics()}; }

// Polls until the condition holds, the game ends or the time is up.
bool waitFor(Game& game, std::chrono::seconds limit, const std::function<bool()>& done) {
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        // The game may have met the condition just before it ended, after the check above, so the
        // condition is asked once more.
        if (!game.running()) return done();
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// Rereads the whole trace on each call. The quotes are part of the search, so "Play" does not
// match a line whose state is "BeforePlay".
bool traceHasState(const Game& game, const std::string& state) {
    return readFile(game.tracePath()).find("\"state\":\"" + state + "\"") != std::string::npos;
}

// `xdotool getwindowgeometry --shell` prints KEY=VALUE lines.
std::map<std::string, int> shellValues(const std::string& text) {
    std::map<std::string, int> values;
    std::istringstream in(text);
    // "WIDTH=540" becomes WIDTH → 540. Lines without "=" are skipped, and text that is no number
    // reads as 0.
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return values;
}

}  // namespace

// Returns 0 on success, 1 on failure, 2 on wrong usage and 77 when skipped. The skip checks come
// before the temp folder is made, so a skipped run leaves nothing behind.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--skip") {
        std::cout << "skipped: " << argv[2] << "\n";
        return kSkipped;
    }
    if (argc != 3) {
        std::cerr << "usage: e2e_window <quorvik> <assets dir>\n";
        return 2;
    }
    if (capture("command -v xdotool").code != 0) {
        std::cout << "skipped: xdotool is not installed\n";
        return kSkipped;
    }
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        std::cout << "skipped: no X display (run under xvfb-run)\n";
        return kSkipped;
    }
    const e2e::UiLayout ui(fs::path(argv[2]) / "prefabs/UI.json", kReferenceWidth, kReferenceHeight);
    const e2e::PixelBox button = ui.rectOf("MenuScreen/StartButton");

    // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
    // real folder name.
    std::string pattern = (fs::temp_directory_path() / "quorvik-e2e-window-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "cannot make a temp folder\n";
        return 1;
    }
    const fs::path dir = pattern;
    try {
        // Declared inside the try block so that its destructor has ended the process before the
        // handler reports or the folder is removed.
        Game game(argv[1], dir);
        if (!game.started()) fail(std::string("cannot start ") + argv[1], game);

        // --sync waits until a window matches and timeout bounds that wait. The anchored pattern
        // accepts only the exact title.
        const Output search = capture("timeout 20 xdotool search --sync --onlyvisible --name '^Quorvik$' 2>/dev/null");
        // The search prints one id per line; the first one is used.
        const std::string wid = search.text.substr(0, search.text.find('\n'));
        if (search.code != 0 || wid.empty()) fail("no visible window named Quorvik appeared within 20 s", game);
        // The menu takes the click only once the level is up.
        if (!waitFor(game, kWaitForState, [&] { return traceHasState(game, "BeforePlay"); }))
            fail("the trace never showed the state BeforePlay", game);

        const auto geometry = shellValues(capture("xdotool getwindowgeometry --shell " + wid).text);
        // A missing value becomes 0, which the check below rejects before it could be used as a
        // divisor.
        const int width = geometry.count("WIDTH") ? geometry.at("WIDTH") : 0;
        const int height = geometry.count("HEIGHT") ? geometry.at("HEIGHT") : 0;
        if (width <= 0 || height <= 0) fail("xdotool gave no geometry for window " + wid, game);
        // The wanted ratio is 0.5625. The tolerance allows for sizes rounded to whole pixels:
        // 607x1080 gives about 0.562.
        const double aspect = double(width) / height, wanted = double(kReferenceWidth) / kReferenceHeight;
        if (std::abs(aspect - wanted) > 0.01)
            fail("the window is " + std::to_string(width) + "x" + std::to_string(height) + ", not the game's portrait aspect", game);

        // Screen space (bottom-left origin) at 1080x1920 to window coordinates (top-left origin).
        const int x = int(std::lround(button.centreX() * width / kReferenceWidth));
        // Flips the axis as well as scaling: in a window 960 high, a centre 480 above the bottom
        // of the 1920 layout is 240 pixels up, so y is 720.
        const int y = int(std::lround(height - button.centreY() * height / kReferenceHeight));
        std::cout << "window " << wid << " is " << width << "x" << height << "; clicking the start button at (" << x
                  << "," << y << ")\n";
        if (capture("xdotool mousemove --window " + wid + " " + std::to_string(x) + " " + std::to_string(y) + " click 1").code != 0)
            fail("xdotool could not click in window " + wid, game);
        if (!waitFor(game, kWaitForState, [&] { return traceHasState(game, "Play"); }))
            fail("the trace never showed the state Play after the click", game);

        if (capture("xdotool key --window " + wid + " Escape").code != 0) fail("xdotool could not press Escape", game);
        // The condition calls running(), which also reaps the process and stores the exit code
        // checked next.
        if (!waitFor(game, kWaitForExit, [&] { return !game.running(); }))
            fail("the game did not exit within 10 s of Escape", game);
        if (game.exitCode() != 0) fail("the game exited with " + std::to_string(game.exitCode().value_or(-1)), game);

        std::string last;
        std::istringstream lines(readFile(game.tracePath()));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) last = line;
        // The false argument turns a parse error into a discarded value instead of an exception,
        // so a cut-off or missing last line reaches the check below.
        const json end = json::parse(last, nullptr, false);
        if (end.is_discarded() || end.value("type", "") != "end") fail("the trace's last line is not the end line", game);
        // Indexing a missing key yields null, which is_object() turns down, so an absent runtime
        // fails here too.
        if (!end["runtime"].is_object() || end["runtime"].value("GameState", "") != "Play")
            fail("the end line's runtime is not in Play", game);
        std::cout << "window click: all checks passed\n";
    } catch (const Failure& f) {
        std::cerr << "FAILED: " << f.what << "\nthe run's files are kept in " << dir << "\n";
        return 1;
    }
    std::error_code ec;
    // With an error code passed in, a folder that cannot be removed does not turn a passed test
    // into a failure.
    fs::remove_all(dir, ec);
    return 0;
}
