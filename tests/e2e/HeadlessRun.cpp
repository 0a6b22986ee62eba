// Plays the test scene headless with a script, as a player's run would, and checks what the trace
// says happened; then plays it again with the same seed and compares the traces byte for byte.
//   e2e_headless <quorvik> <script>
#include "TraceSupport.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
using e2e::failures;
using e2e::check;
using e2e::readFile;
using e2e::run;
}  // namespace

// Each step runs the executable through the shell and judges it by exit code, trace or stderr. A
// failed check does not stop the later ones: failures is read at the end and makes the exit code
// 1, while 2 is kept for wrong arguments.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: e2e_headless <quorvik> <script>\n";
        return 2;
    }
    const std::string quorvik = argv[1];
    const std::string script = argv[2];
    std::random_device rd;
    // The random suffix gives each run of this program its own folder, so two running at once do
    // not share traces or settings.
    const fs::path dir = fs::temp_directory_path() / ("quorvik-e2e-" + std::to_string(rd()));
    fs::create_directories(dir);
    // Both runs get this command unchanged, seed, script and data folder included. They differ
    // just in the trace file, which the byte comparison below depends on.
    const std::string base = "'" + quorvik + "' --headless --scene Test --frames 150 --seed 7 --script '" + script +
                             "' --data-dir '" + (dir / "data").string() + "'";

    check(run(base + " --trace '" + (dir / "a.jsonl").string() + "' 2>/dev/null") == 0, "the first run exits with 0");
    check(run(base + " --trace '" + (dir / "b.jsonl").string() + "' 2>/dev/null") == 0, "the second run exits with 0");

    const std::vector<json> lines = e2e::readTrace(dir / "a.jsonl");
    check(!lines.empty(), "the trace has lines");

    std::vector<std::string> states;
    bool sceneLoaded = false, levelStart = false;
    for (const json& l : lines) {
        check(l.contains("frame") && l.contains("time") && l.contains("type"), "every line has frame, time and type");
        if (l["type"] == "scene" && l["name"] == "Test") sceneLoaded = true;
        // Kept in trace order, so states[0] is the first state reported.
        if (l["type"] == "state") states.push_back(l["state"]);
        if (l["type"] == "analytics" && l["event"] == "level_start" && l["level"] == "Test") levelStart = true;
    }
    check(sceneLoaded, "a scene line names the Test scene");
    // The size is tested first, so a short list fails the check instead of being indexed past its
    // end. States after the second are allowed.
    check(states.size() >= 2 && states[0] == "BeforePlay" && states[1] == "Play", "the state goes BeforePlay, then Play");
    check(levelStart, "the level start is reported with the scene's name");
    const json& end = lines.back();
    check(end["type"] == "end", "the last line is the end line");
    check(end["scene"] == "Test", "the end line names the scene");
    // is_object comes first because indexing a const json by key throws when it is not an object.
    check(end["runtime"].is_object() && end["runtime"]["GameState"] == "Play", "the runtime record is in play");
    check(end["runtime"].contains("DirectionMultiply") && end["runtime"].contains("Power"), "the runtime record has every field");
    check(end["settings"].contains("GameStartTimes"), "the start of play was stored");

    // Raw bytes are compared, not parsed lines, so a changed key order or number format fails as
    // well.
    check(readFile(dir / "a.jsonl") == readFile(dir / "b.jsonl"), "two runs with one seed and script give the same trace");

    // Bad input: an unknown scene and a malformed script are one-line errors with exit code 2.
    check(run("'" + quorvik + "' --headless --scene NoSuchLevel --frames 1 --data-dir '" + (dir / "data").string() +
              "' 2>'" + (dir / "err1.txt").string() + "'") == 2,
          "an unknown scene exits with 2");
    check(readFile(dir / "err1.txt").find("scenes/NoSuchLevel.json") != std::string::npos, "the error names the scene file");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the run below reads it.
    std::ofstream(dir / "bad.json") << R"({"events": [{"frame": 3, "pointer": "sideways", "x": 1, "y": 2}]})";
    check(run("'" + quorvik + "' --headless --scene Test --frames 1 --script '" + (dir / "bad.json").string() + "' --data-dir '" +
              (dir / "data").string() + "' 2>'" + (dir / "err2.txt").string() + "'") == 2,
          "a malformed script exits with 2");
    check(readFile(dir / "err2.txt").find("events[0].pointer") != std::string::npos, "the error names the bad event's field");

    // An empty level list is a clear error at start that names the data file.
    const fs::path assets = dir / "assets";
    // The whole folder is copied so that just the level list differs from the shipped assets,
    // which stay untouched.
    fs::copy(QUORVIK_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::ofstream(assets / "data" / "Levels.json") << R"({"Scenes": []})";
    // No --scene is given here, unlike in the runs above. The assignment in front sets
    // QUORVIK_ASSETS for this one command.
    check(run("QUORVIK_ASSETS='" + assets.string() + "' '" + quorvik + "' --headless --frames 5 --data-dir '" + (dir / "data").string() +
              "' 2>'" + (dir / "err3.txt").string() + "'") == 2,
          "an empty level list exits with 2");
    check(readFile(dir / "err3.txt").find("data/Levels.json: Scenes") != std::string::npos, "the error names the level list's file");

    // With an error_code, remove_all reports a failure instead of throwing, so a folder that
    // cannot be deleted does not change the result.
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (failures == 0) std::cout << "headless run: all checks passed\n";
    return failures == 0 ? 0 : 1;
}
