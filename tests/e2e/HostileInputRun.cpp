// The game played headless on hostile input, as a hostile player would feed it: damaged level, prefab
// and data files, extreme scripts, stores with counters at the top or obstacles beside them. Every case
// ends in exit 0 or in exit 2 with one clear message, and no trace holds a number that is not finite.
//   e2e_hostile <quorvik> <assets> <regressions>
#include "TraceSupport.hpp"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

// The cases below name only the fields they set; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace fs = std::filesystem;
using nlohmann::json;
using e2e::check;
using e2e::readFile;

namespace {

// Both roots are set in main before cases() is called, because building the list already reads
// files below them.
fs::path regressions;
fs::path shippedAssets;

struct Case {
    std::string name;
    std::string scene = "Level01";
    std::vector<std::pair<std::string, std::string>> assets;  // asset path -> text put in place of the shipped one
    std::string script;                                       // text of the script; empty: none
    std::function<void(const fs::path& dataDir)> data;        // prepares the data folder
    std::function<void(const fs::path& assets)> shape;        // puts something other than a file in the assets
    std::string dataDirName = "data";                         // the data folder's name (any bytes)
    bool scriptIsAPipe = false;                               // --script names a named pipe with no writer
    int exitCode = 0;
    std::string message;                                      // in stderr (exit 2) or in a log line of the trace
    std::function<void(const std::vector<json>& trace)> checkTrace;
};

// Every number in a trace line is finite. In the lines of a ball's flight a null can only be a number
// that was not finite (other lines use null for "none").
bool allFinite(const json& j, bool nullIsANumber) {
    // nlohmann's dump writes NaN and infinity as null, so the null is the sign to look for. A
    // velocity of [1.5, null, 2.0] fails with nullIsANumber set and passes without it.
    if (j.is_null()) return !nullIsANumber;
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    // Arrays and objects are searched to any depth; iterating over an object yields its values.
    // Integers, strings and booleans fall through to true.
    if (j.is_structured())
        for (const auto& v : j)
            if (!allFinite(v, nullIsANumber)) return false;
    return true;
}

std::string shipped(const std::string& path) { return readFile(shippedAssets / path); }
std::string kept(const std::string& path) { return readFile(regressions / path); }

// Edits the text instead of parsing it, because a value such as 1e400 would not survive a parse
// and dump. The old value runs up to the first comma, line break or closing brace, which is kept,
// so the field must hold a plain number, not a list. It must also exist with the colon right after
// its name; otherwise the last substr throws.
std::string staticDataWith(const std::string& field, const std::string& value) {
    std::string text = shipped("data/StaticData.json");
    const auto at = text.find("\"" + field + "\":");
    const auto end = text.find_first_of(",\n}", at);
    return text.substr(0, at) + "\"" + field + "\": " + value + text.substr(end);
}

// The game works on a copy, so the stored database is not changed by the run.
void copySettings(const fs::path& from, const fs::path& dataDir) {
    fs::create_directories(dataDir);
    fs::copy_file(from, dataDir / "settings.db", fs::copy_options::overwrite_existing);
}

// The pointer leads into the trace and is valid as long as the trace is. It is null when no line
// has the type, so callers check it before use.
const json* lastOfType(const std::vector<json>& trace, const std::string& type) {
    for (auto it = trace.rbegin(); it != trace.rend(); ++it)
        if ((*it)["type"] == type) return &*it;
    return nullptr;
}

// The level was won.
void wins(const std::vector<json>& trace) {
    bool won = false;
    for (const json& line : trace) won = won || (line["type"] == "state" && line["state"] == "Win");
    check(won, "the level is won");
}

std::vector<Case> cases() {
    const std::string win = readFile(shippedAssets.parent_path() / "assets/plans/Level01.json");
    return {
        {.name = "SceneNumberBeyondADouble", .assets = {{"scenes/Level01.json", kept("scene/number-beyond-a-double.json")}},
         .exitCode = 2, .message = "scenes/Level01.json: objects[0].position[1]: the number 1e400 is out of range"},
        {.name = "SceneChildrenTwoThousandDeep", .assets = {{"scenes/Level01.json", kept("scene/children-two-thousand-deep.json")}},
         .exitCode = 2, .message = "scenes/Level01.json: objects[0].children[0]"},
        {.name = "PrefabIncludesItself",
         .assets = {{"prefabs/Chair.json", R"({"object": {"name": "Chair", "children": [{"prefab": "prefabs/Chair"}]}})"}},
         .exitCode = 2, .message = "the prefab includes itself: prefabs/Chair -> prefabs/Chair"},
        {.name = "DataArcResolutionABillion", .assets = {{"data/StaticData.json", staticDataWith("ArcResolution", "1000000000")}},
         .exitCode = 2, .message = "data/StaticData.json: StaticData.ArcResolution: expected a value from 2 to 1000"},
        {.name = "DataNumberBeyondADouble", .assets = {{"data/StaticData.json", staticDataWith("FadeTime", "1e400")}},
         .exitCode = 2, .message = "data/StaticData.json: FadeTime: the number 1e400 is out of range"},
        {.name = "ScriptFrameAtTheEndOfTime", .script = kept("script/frame-at-the-end-of-time.json"), .exitCode = 2,
         .message = "events[0].frame: expected a frame number from 0 to 1000000"},
        {.name = "ScriptPointerBeyondADouble", .script = kept("script/pointer-beyond-a-double.json"), .exitCode = 2,
         .message = "events[0].x: the number 1e400 is out of range"},
        {.name = "PointerFarOffTheScreen", .script = kept("script/pointer-far-off-the-screen.json"),
         .checkTrace =
             [](const std::vector<json>& trace) {
                 // Held at the pointer's reach, the throw is huge but finite (checked for every line).
                 const json* launch = lastOfType(trace, "launch");
                 if (check(launch != nullptr, "the far throw is launched"))
                     check(std::abs((*launch)["velocity"][2].get<double>()) > 1000.0, "at the reach's speed: " + launch->dump());
             }},
        {.name = "PowerAndSkinBeyondEveryRange", .script = kept("script/power-and-skin-beyond-every-range.json"),
         .checkTrace =
             [](const std::vector<json>& trace) {
                 const json* launch = lastOfType(trace, "launch");
                 if (!check(launch != nullptr, "a ball is launched")) return;
                 const json& v = (*launch)["velocity"];
                 const double speed = std::hypot(v[0].get<double>(), v[1].get<double>(), v[2].get<double>());
                 check(speed < 160.0, "the launch is at the slider's most power at most, not " + std::to_string(speed));
             }},
        {.name = "HandPulledHard", .script = kept("script/hand-under-the-floor.json")},
        {.name = "CountersAtTheTopAndANullPower", .script = win,
         .data = [](const fs::path& dir) { copySettings(regressions / "settings/null-power-and-counters-at-the-top.db", dir); },
         .checkTrace =
             [](const std::vector<json>& trace) {
                 const json* end = lastOfType(trace, "end");
                 if (!check(end != nullptr, "an end line")) return;
                 const json& s = (*end)["settings"];
                 check(s["Wins"] == INT_MAX, "Wins stays at the top: " + s["Wins"].dump());
                 check(s["CurrentLevel"] == INT_MAX % 20 + 1, "the next level after the top is the next in the list: " +
                                                                  s["CurrentLevel"].dump());
                 const json* state = nullptr;
                 for (const json& line : trace)
                     if (line["type"] == "state" && line["state"] == "Win") state = &line;
                 check(state != nullptr, "the level is won at the stored null power's default");
             }},
        {.name = "LogBesideTheSaveIsAFolder", .script = win,
         .data =
             [](const fs::path& dir) {
                 copySettings(regressions.parent_path() / "seeds/settings/after-a-win.db", dir);
                 fs::create_directory(dir / "settings.db-wal");
             },
         .message = "settings.db-wal: is not a file",
         .checkTrace =
             [](const std::vector<json>& trace) {
                 const json* end = lastOfType(trace, "end");
                 if (check(end != nullptr, "an end line"))
                     check((*end)["settings"]["Wins"] == 2, "the saved win and this one: " + (*end)["settings"]["Wins"].dump());
             }},
        // Files that are not files: each is one line naming it, a sound stays silent, the level still wins;
        // a pipe never hangs the load.
        {.name = "SoundIsAFolder", .script = win,
         .shape = [](const fs::path& a) { fs::remove(a / "sounds/Click.wav"); fs::create_directory(a / "sounds/Click.wav"); },
         .message = "sounds/Click.wav: is a folder, not a file", .checkTrace = wins},
        {.name = "SoundIsANamedPipe", .script = win,
         .shape = [](const fs::path& a) { fs::remove(a / "sounds/Bounce.wav"); ::mkfifo((a / "sounds/Bounce.wav").c_str(), 0644); },
         .message = "sounds/Bounce.wav: is a named pipe, not a file", .checkTrace = wins},
        {.name = "DataFileIsAFolder",
         .shape = [](const fs::path& a) { fs::remove(a / "data/StaticData.json"); fs::create_directory(a / "data/StaticData.json"); },
         .exitCode = 2, .message = "data/StaticData.json: is a folder, not a file"},
        {.name = "ScriptIsANamedPipe", .script = win, .scriptIsAPipe = true, .exitCode = 2,
         .message = "script.json: is a named pipe, not a file"},
        // A misspelt key name is refused before the run, naming the file and the event.
        {.name = "ScriptKeyNobodyHas", .script = R"({"events": [{"frame": 2, "call": "StartGame"}, {"frame": 40, "key": "F13x"}]})",
         .exitCode = 2, .message = "script.json: events[1].key: no key is named \"F13x\""},
        // Bytes that are not UTF-8 in a path the log quotes: the trace stays JSON to its end line.
        {.name = "DataFolderPathNotUtf8", .script = win,
         .data = [](const fs::path& dir) { fs::create_directories(dir); std::ofstream(dir / "settings.db") << std::string(200, 'x'); },
         .dataDirName = "data-\xFF\xFE", .message = "data-\\xFF\\xFE/settings.db: is not a SQLite database",
         .checkTrace =
             [](const std::vector<json>& trace) {
                 check(lastOfType(trace, "end") != nullptr, "the trace reaches its end line");
             }},
        // One flipped bit in the store's header: set aside, its settings carried over, the win counted.
        {.name = "SettingsHeaderFlipped", .script = win,
         .data =
             [](const fs::path& dir) {
                 copySettings(regressions.parent_path() / "seeds/settings/after-a-win.db", dir);
                 std::string bytes = readFile(dir / "settings.db");
                 bytes[18] = char(bytes[18] ^ 0x01);
                 std::ofstream(dir / "settings.db", std::ios::binary | std::ios::trunc) << bytes;
             },
         .message = "has a damaged header",
         .checkTrace =
             [](const std::vector<json>& trace) {
                 const json* end = lastOfType(trace, "end");
                 if (check(end != nullptr, "an end line"))
                     check((*end)["settings"]["Wins"] == 2, "the saved win and this one: " + (*end)["settings"]["Wins"].dump());
             }},
    };
}

void runCase(const std::string& quorvik, const Case& c, const fs::path& work) {
    const fs::path dir = work / c.name;
    fs::create_directories(dir);
    std::string env = "SDL_AUDIODRIVER=dummy ";
    if (!c.assets.empty() || c.shape) {
        fs::copy(shippedAssets, dir / "assets", fs::copy_options::recursive);
        for (const auto& [path, text] : c.assets) std::ofstream(dir / "assets" / path, std::ios::binary) << text;
        if (c.shape) c.shape(dir / "assets");
        env += "QUORVIK_ASSETS=" + e2e::shellQuoted(dir / "assets") + " ";
    }
    if (c.data) c.data(dir / c.dataDirName);
    std::string command = env + e2e::shellQuoted(quorvik) + " --headless --scene " + c.scene + " --seed 3 --frames 600" +
                          " --data-dir " + e2e::shellQuoted(dir / c.dataDirName) + " --trace " + e2e::shellQuoted(dir / "trace.jsonl");
    if (c.scriptIsAPipe) {
        ::mkfifo((dir / "script.json").c_str(), 0644);
        command += " --script " + e2e::shellQuoted(dir / "script.json");
    } else if (!c.script.empty()) {
        std::ofstream(dir / "script.json", std::ios::binary) << c.script;
        command += " --script " + e2e::shellQuoted(dir / "script.json");
    }
    const int code = e2e::run(command + " > " + e2e::shellQuoted(dir / "out.txt") + " 2> " + e2e::shellQuoted(dir / "err.txt"));
    const std::string err = readFile(dir / "err.txt");
    const std::string where = c.name + ": ";
    check(code == c.exitCode, where + "exit " + std::to_string(code) + ", expected " + std::to_string(c.exitCode) + "; " + err);
    check(err.find("runtime error") == std::string::npos && err.find("Sanitizer") == std::string::npos,
          where + "a sanitizer report: " + err);
    if (c.exitCode == 2) {
        check(err.find(c.message) != std::string::npos, where + "stderr says \"" + c.message + "\", not: " + err);
        check(std::count(err.begin(), err.end(), '\n') == 1, where + "one line: " + err);
        return;
    }
    const std::vector<json> trace = e2e::readTrace(dir / "trace.jsonl");
    bool messageSeen = c.message.empty();
    for (const json& line : trace) {
        // Whatever bytes the run was given, every line is JSON (a line cut off by a throw is discarded here).
        if (!check(line.is_object(), where + "every trace line is a JSON object")) continue;
        if (line["type"] == "end") continue;  // the stored settings may hold another program's null
        const bool flight = line["type"] == "launch" || line["type"] == "hop" || line["type"] == "remove";
        check(allFinite(line, flight), where + "a trace line with a value that is not a finite number: " + line.dump());
        if (line["type"] == "log" && line["text"].get<std::string>().find(c.message) != std::string::npos) messageSeen = true;
    }
    check(messageSeen, where + "a log line saying \"" + c.message + "\"");
    if (c.checkTrace) c.checkTrace(trace);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: e2e_hostile <quorvik> <assets> <regressions>\n";
        return 2;
    }
    shippedAssets = argv[2];
    regressions = argv[3];
    std::random_device rd;
    const fs::path work = fs::temp_directory_path() / ("quorvik-hostile-" + std::to_string(rd()));
    // The case name becomes the folder name, so names must be unique and valid in a path; a
    // repeated one would mix the files of two cases.
    for (const Case& c : cases()) runCase(argv[1], c, work);
    // After a failure the folders stay, with each case's script, trace and stderr, so that it can
    // be looked into.
    if (e2e::failures == 0) fs::remove_all(work);
    else std::cerr << "files kept in " << work.string() << "\n";
    return e2e::failures == 0 ? 0 : 1;
}
