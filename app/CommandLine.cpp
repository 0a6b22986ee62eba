/*
 * Turns the argument list into an Options value and holds the help text. Parsing is one pass from
 * left to right over a shared index: an optional subcommand in first place sets the command, then
 * each flag fills its field, taking the next argument when it needs a value. The first bad
 * argument ends the pass with a message in `error` and no Options. Optional fields whose flag was
 * not given stay empty, so a caller can tell that from a given value.
 */
#include "app/CommandLine.hpp"

#include <charconv>

namespace Quorvik::app {

// The text is a literal, so the pointer stays valid for the whole run. Nothing links it to the
// parser: a flag or default changed below or in Options has to be changed here by hand.
const char* usage() {
    return R"(usage: quorvik [options]            play (the window, from the saved level)
       quorvik levelcheck [options] play every level with the bot and report
       quorvik stats [--data-dir DIR]  the level funnel from the recorded analytics

options:
  --scene NAME        open that scene instead of the boot scene (a wrong name lists the scenes)
  --headless          no window, no GPU; fixed 1/60 s frames, as fast as the machine runs
  --frames N          stop after N frames (headless without it: 600 frames after the script's last
                      event; a single frame without a script)
  --script FILE       timed input: {"events": [{"frame": 10, "pointer": "down", "x": 540, "y": 1200}, ...]}
                      (a file of at most 64 MB; a field or key name it does not know is refused)
  --trace FILE|-      write what happened as JSON Lines
  --data-dir DIR      stored settings and analytics (default: $XDG_DATA_HOME/quorvik)
  --seed N            seed of the random generator
  --size WxH          the size asked for, in pixels (default 1080x1920). A window that does not fit
                      the screen (less its panels) opens smaller, in the same shape; headless and
                      offscreen runs use the size as given. The play area keeps its portrait shape
                      inside it, with bars at the sides or above and below
  --screenshot FILE   write a PNG of the last frame (its folder must exist)
  --verbose, -v       also print the game's tracing lines ("WinEvent Loop") on stderr
  --help, --version

levelcheck options:
  --level NAME        check only this level scene (repeatable)
  --samples N         single throws that reach the level played per level (720; coarse 96)
  --jobs N            worker processes at once (default: every processor)
  --coarse            a small search, quick enough for CI
  --solutions DIR     write DIR/<level>.json, a script that replays the level to a win: the most
                      forgiving plan under the aim model (the fewest throws with --aim-tries 0)
  --chart FILE        a PNG chart of the model's win rate per level (and the share of scoring throws)
  --seed N            seed of the bot's sampling and of the aim model's noisy tries
  --aim-tries N       noisy tries that measure each level's kept plan (400; coarse 8; 0: no model)
  --aim-plans K       winning plans compared under the aim model (8; coarse 2)
  --aim-rounds N      rounds moving the best plans toward the centre of their winning tries
                      (3; coarse 0: the plan that won most often is kept as found)
  --aim-sigma PX      the hand's miss of the release point, pixels at 1080x1920 (20)
  --plans DIR         search nothing: measure the stored plans DIR/<level>.json under the aim model
                      (each played as planned, then --aim-tries noisy tries) and judge that curve
  --fresh             search without the level's shipped plan (assets/plans/<level>.json), which
                      otherwise is weighed with the plans the search finds

environment:
  QUORVIK_ASSETS      the folder of the game's assets (scenes, prefabs, data); by default the one
                      installed beside the executable (../share/quorvik/assets) or the source tree's
  XDG_DATA_HOME       where the data folder quorvik/ lives (default ~/.local/share)
  SDL_VIDEODRIVER     offscreen renders without a display; without a display the window refuses to start
)";
}

namespace {
// Succeeds only when the whole text is one number that fits N. from_chars skips no spaces and
// takes no plus sign, and it takes a minus only for signed types. "12x" stops at the x, short of
// `end`, and is refused, as is an empty text.
template <class N>
bool parseNumber(const std::string& text, N& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

// `args` starts after the program's name, since a subcommand is looked for at index 0. `error` is
// written only on failure. A repeated flag overwrites its earlier value.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    size_t i = 0;
    // Starting at 1 keeps the loop from meeting the subcommand's own word.
    if (!args.empty() && args[0] == "levelcheck") o.command = Options::Command::LevelCheck, i = 1;
    else if (!args.empty() && args[0] == "stats") o.command = Options::Command::Stats, i = 1;
    // Captures `i` by reference, so taking a value also moves the loop past it.
    auto value = [&](const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like: this lets "--trace -" through, and
        // "--scene --headless" names a scene "--headless".
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        // Refers into `args`, not to a position, so `a` still names the flag after value() has
        // moved `i`.
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.command = Options::Command::Help;
        } else if (a == "--version") {
            o.command = Options::Command::Version;
        } else if (a == "--verbose" || a == "-v") {
            o.verbose = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            auto v = value(a);
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--frames") {
            auto v = value(a);
            long n = 0;
            if (!v) return std::nullopt;
            // The type is signed, so "-5" parses and needs its own check; 0 is accepted.
            if (!parseNumber(*v, n) || n < 0) {
                error = "--frames expects a whole number of frames, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--script") {
            auto v = value(a);
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--trace") {
            auto v = value(a);
            if (!v) return std::nullopt;
            o.trace = *v;
        } else if (a == "--data-dir") {
            auto v = value(a);
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--seed") {
            auto v = value(a);
            std::uint64_t n = 0;
            if (!v) return std::nullopt;
            // With an unsigned type "-1" fails to parse, so no sign check is needed.
            if (!parseNumber(*v, n)) {
                error = "--seed expects a whole number, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--size") {
            auto v = value(a);
            if (!v) return std::nullopt;
            const auto x = v->find('x');
            int w = 0, h = 0;
            // The npos test must come first, as both substr calls rely on `x`. "1080x1920" splits
            // at 4 into "1080" and "1920"; "1080x" leaves an empty height, which parseNumber
            // refuses. Both sides may run from 16 to 8192 inclusive.
            if (x == std::string::npos || !parseNumber(v->substr(0, x), w) || !parseNumber(v->substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                error = "--size expects WIDTHxHEIGHT in pixels such as 1080x1920, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--screenshot") {
            auto v = value(a);
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (o.command == Options::Command::LevelCheck) {
            // Kept unchecked and in order, values included: "--jobs 4" adds two entries. Flags
            // matched above, such as --seed, never get here.
            o.rest.push_back(a);
        } else {
            // Reached under every command but LevelCheck, so a stray word after "stats" is refused
            // too.
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace Quorvik::app
