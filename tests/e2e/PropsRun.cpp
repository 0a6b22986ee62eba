// Level01's stickman played headless, as a player would: a throw straight at it knocks it down (its parts
// become bodies that fall under gravity), the screenshot key writes the frame offscreen, and a restart of
// the level stands the figure back in the pose it had at the start.
//   e2e_props <quorvik> <script>
#include "ProcessSupport.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
using e2e::check;
using e2e::failures;
using e2e::readFile;
using e2e::run;
using e2e::shellQuoted;

double height(const json& line, const std::string& part) { return line["parts"][part][1].get<double>(); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: e2e_props <quorvik> <script>\n";
        return 2;
    }
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("quorvik-e2e-props-" + std::to_string(rd()));
    fs::create_directories(dir);
    // The screenshot key writes into the working folder, as the game's own captures do.
    const std::string command = "cd " + shellQuoted(dir) + " && " + shellQuoted(argv[1]) +
                                " --headless --scene Level01 --frames 260 --seed 3 --script " + shellQuoted(argv[2]) +
                                " --data-dir data --trace trace.jsonl 2>/dev/null";
    check(run(command) == 0, "the run exits with 0");

    std::vector<json> ragdoll;
    int levelLoads = 0;
    std::istringstream trace(readFile(dir / "trace.jsonl"));
    for (std::string line; std::getline(trace, line);) {
        const json l = json::parse(line);
        if (l["type"] == "scene" && l["name"] == "Level01") ++levelLoads;
        if (l["type"] == "ragdoll" && l["object"] == "Stickman") ragdoll.push_back(l);
    }
    std::vector<std::string> events;
    for (const json& l : ragdoll) events.push_back(l["event"]);
    check(levelLoads == 2, "the level loads, then loads again on the restart");
    check(events == std::vector<std::string>({"pose", "down", "settled", "pose"}),
          "the figure stands, is knocked down, settles, and stands again after the restart");
    if (events.size() == 4) {
        const json& start = ragdoll[0];
        const json& settled = ragdoll[2];
        check(height(settled, "Head") < height(start, "Head") - 0.8, "the head fell toward the ground");
        check(height(settled, "Torso") < height(start, "Torso") - 0.4, "the torso fell");
        check(height(settled, "Head") > -0.2, "the head lies on the lawn, not under it");
        check(ragdoll[3]["parts"] == start["parts"], "after the restart every part is back where it started");
        check(ragdoll[3]["frame"].get<int>() > 200, "the new figure is made after the restart");
    }

    int shots = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Screenshot-", 0) == 0 && entry.path().extension() == ".png") {
            ++shots;
            const std::string png = readFile(entry.path());
            check(png.size() > 10000 && png.compare(1, 3, "PNG") == 0, "the screenshot is a PNG of a drawn frame");
        }
    }
    check(shots == 1, "the T key wrote one screenshot, offscreen, in a headless run");

    // The same run again with a folder where that file would go: the capture fails with one log line and
    // the game plays on.
    std::string shotName;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("Screenshot-", 0) == 0) shotName = entry.path().filename().string();
    if (!shotName.empty()) {
        fs::remove(dir / shotName);
        fs::create_directory(dir / shotName);
        fs::remove_all(dir / "data");
        check(run(command) == 0, "a failed capture does not stop the run");
        int notWritten = 0;
        std::istringstream again(readFile(dir / "trace.jsonl"));
        for (std::string line; std::getline(again, line);) {
            const json l = json::parse(line);
            if (l["type"] == "log" && l["text"].get<std::string>().rfind("Screenshot ./" + shotName + " not written", 0) == 0) ++notWritten;
        }
        check(notWritten == 1, "the failed capture is one log line naming the file");
    }

    if (failures == 0) fs::remove_all(dir);
    else std::cerr << "files kept in " << dir << "\n";
    return failures == 0 ? 0 : 1;
}
