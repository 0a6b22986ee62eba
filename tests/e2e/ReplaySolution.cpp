// Replays a winning script of a shipped level with the real executable, headless, as a fresh player
// (a new data directory), and checks from the trace that the level loaded, balls were thrown, the
// state reached Win and the win view took over the camera, once, and that the win took the plan's
// three stars and stored them. With a stored power, a first run stores that power for the level in the
// data directory: the plan must win all the same.
//   e2e_replay <quorvik> <script> <level> [stored power]
#include "ProcessSupport.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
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
using e2e::run;

// Game seconds a level may take after the script's last event to reach the win: a loop level is
// checked every half second, and balls still hop in the air when the last one is thrown.
constexpr long kSettleFrames = 60 * 15;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: e2e_replay <quorvik> <script> <level> [stored power]\n";
        return 2;
    }
    const std::string quorvik = argv[1];
    const fs::path script = argv[2];
    const std::string level = argv[3];

    std::ifstream in(script);
    const json events = json::parse(in, nullptr, false);
    if (!events.is_object() || !events["events"].is_array() || events["events"].empty()) {
        std::cerr << script.string() << ": expected {\"events\": [ ... ]}\n";
        return 1;
    }
    long last = 0;
    for (const json& e : events["events"]) last = std::max(last, e.value("frame", 0L));

    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("quorvik-replay-" + std::to_string(rd()));
    fs::create_directories(dir);
    const fs::path trace = dir / "trace.jsonl";
    if (argc == 5) {
        // The player once set another power on this level: it is what the data folder holds.
        const fs::path store = dir / "store-power.json";
        std::ofstream(store) << R"({"events": [{"frame": 2, "call": "StartGame"}, {"frame": 4, "call": "ChangePower", "value": )"
                             << argv[4] << "}]}";
        run("'" + quorvik + "' --headless --scene " + level + " --frames 10 --script '" + store.string() +
            "' --data-dir '" + (dir / "data").string() + "' 2>/dev/null");
    }
    const std::string command = "'" + quorvik + "' --headless --scene " + level + " --frames " +
                                std::to_string(last + kSettleFrames) + " --script '" + script.string() +
                                "' --data-dir '" + (dir / "data").string() + "' --trace '" + trace.string() +
                                "' 2>/dev/null";
    const int code = run(command);

    std::vector<json> lines;
    std::ifstream t(trace);
    for (std::string line; std::getline(t, line);) lines.push_back(json::parse(line, nullptr, false));
    std::error_code ec;
    fs::remove_all(dir, ec);

    int failures = 0;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::cerr << level << ": FAILED: " << what << "\n";
            ++failures;
        }
    };
    check(code == 0, "the run exits with 0");
    const auto has = [&](const char* type, const char* key, const std::string& value) {
        return std::any_of(lines.begin(), lines.end(), [&](const json& l) {
            return l.is_object() && l.value("type", "") == type && l.value(key, "") == value;
        });
    };
    const long launches = std::count_if(lines.begin(), lines.end(),
                                        [](const json& l) { return l.is_object() && l.value("type", "") == "launch"; });
    check(has("scene", "name", level), "the trace names the level's scene");
    check(launches >= 1, "the script threw at least one ball");
    check(has("state", "state", "Win"), "the state reached Win (" + std::to_string(launches) + " balls thrown)");
    // The win lights the confetti, and the view it carries takes over the camera.
    const long views = std::count_if(lines.begin(), lines.end(),
                                     [](const json& l) { return l.is_object() && l.value("type", "") == "camera"; });
    check(has("camera", "name", "Win View") && views == 1, "the win view went live, the only change of view");
    // The plan is the level's par: played as planned, the win takes three stars, and they are kept.
    const auto end = std::find_if(lines.begin(), lines.end(), [](const json& l) { return l.is_object() && l.value("type", "") == "end"; });
    check(end != lines.end() && end->value("stars", 0) == 3, "the end line gives the planned win 3 stars");
    // Under the level's place in the list ("Level07" is the seventh: 6BestStars).
    const std::string key = std::to_string(std::stoi(level.substr(level.find_first_of("0123456789"))) - 1) + "BestStars";
    check(end != lines.end() && (*end)["settings"].is_object() && (*end)["settings"].value(key, 0) == 3,
          "the best stars of the level are stored (" + key + " = 3)");
    if (failures == 0) std::cout << level << ": won with " << launches << " thrown\n";
    return failures == 0 ? 0 : 1;
}
