// The level bot from the outside.
//   e2e_levelcheck shipped <quorvik> <assets>   the coarse check over the shipped levels wins every one,
//                                               and each written solution replays to a win in a fresh run;
//                                               each level's row carries the aim model's rate and interval,
//                                               and the model curve's verdict is told without failing the run
//   e2e_levelcheck unwinnable <quorvik> <assets> a level with nothing to score on is reported and fails
//                                               the run; an unknown level is bad input
//   e2e_levelcheck plans <quorvik> <assets>     the shipped plans measured under the aim model without a
//                                               search: every level won as planned and measured, the first
//                                               one forgiving, the same seed the same table; a missing or
//                                               foreign plan is reported and fails the run
#include "ProcessSupport.hpp"

#include <nlohmann/json.hpp>

#include <sys/wait.h>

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
using e2e::shellQuoted;

fs::path freshDir() {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("quorvik-e2e-levelcheck-" + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

// The table's row of a level: its cells split on spaces (nothing when the level has no row).
std::vector<std::string> rowOf(const std::string& table, const std::string& level) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cells(line);
        std::vector<std::string> row;
        for (std::string cell; cells >> cell;) row.push_back(cell);
        if (!row.empty() && row[0] == level) return row;
    }
    return {};
}

// Replays a solution as a player's run would and says whether the trace shows the win.
bool replayWins(const std::string& quorvik, const std::string& level, const fs::path& script, const fs::path& work) {
    const fs::path trace = work / (level + ".jsonl");
    const int code = run(shellQuoted(quorvik) + " --headless --scene '" + level + "' --script " + shellQuoted(script) + " --trace " + shellQuoted(trace) +
                         " --data-dir " + shellQuoted(work / ("data-" + level)) + " 2>/dev/null");
    if (code != 0) return false;
    bool state = false, event = false;
    std::istringstream lines(readFile(trace));
    for (std::string line; std::getline(lines, line);) {
        const json j = json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        if (j.value("type", "") == "state" && j.value("state", "") == "Win") state = true;
        if (j.value("type", "") == "log" && j.value("text", "").rfind("WinEvent ", 0) == 0) event = true;
    }
    return state && event;
}

int shipped(const std::string& quorvik, const fs::path& assets) {
    const json list = json::parse(readFile(assets / "data/Levels.json"), nullptr, false);
    check(list.is_object() && list["Scenes"].is_array() && !list["Scenes"].empty(), "the shipped level list can be read");
    if (failures) return 1;
    const fs::path dir = freshDir();
    const fs::path solutions = dir / "solutions";
    const int code = run(shellQuoted(quorvik) + " levelcheck --coarse --jobs 2 --solutions " + shellQuoted(solutions) + " --chart " +
                         shellQuoted(dir / "chart.png") + " > " + shellQuoted(dir / "table.txt") + " 2> " + shellQuoted(dir / "progress.txt"));
    const std::string table = readFile(dir / "table.txt");
    check(code == 0, "levelcheck --coarse exits with 0 over the shipped levels (it exited with " + std::to_string(code) + "):\n" + table);
    check(table.rfind("level", 0) == 0, "the table starts with its header");
    // A glance of a few tries: whatever the model curve's verdict, the run's exit says only whether every level was won.
    check(table.find("\nmodel curve: ") != std::string::npos, "the table judges the model's curve");
    check(table.find("\nshare curve: ") != std::string::npos, "the table still judges the share's curve");

    for (const json& name : list["Scenes"]) {
        const std::string level = name.get<std::string>();
        const std::vector<std::string> row = rowOf(table, level);
        check(row.size() >= 7, level + " has a row in the table");
        if (row.size() >= 7) {
            check(row[1] == "loop" || row[1] == "hoop", level + "'s kind is loop or hoop");
            check(row[2] == "yes", level + " is winnable");
            check(std::atoi(row[3].c_str()) >= 1, level + " needs at least one throw");
        }
        check(row.size() >= 10, level + "'s row has the model's columns");
        if (row.size() >= 10) {
            const double rate = std::atof(row[4].c_str());
            check(row[4].back() == '%' && rate >= 0 && rate <= 100, level + "'s model rate is a percentage (" + row[4] + ")");
            // Whole percents each side, so within a percent of rounding.
            const size_t dash = row[5].find('-');
            check(dash != std::string::npos && row[5].back() == '%' && std::atof(row[5].c_str()) <= rate + 1.0 &&
                      std::atof(row[5].c_str() + dash + 1) >= rate - 1.0,
                  level + "'s interval holds its rate (" + row[5] + ")");
            check(row[6] == "never" || std::atof(row[6].c_str()) >= std::atof(row[3].c_str()),
                  level + " expects at least its plan's throws to a win (" + row[6] + ")");
        }
        check(readFile(dir / "progress.txt").find("] " + level + ": won in ") != std::string::npos, "the progress names " + level + "'s win");
        const fs::path script = solutions / (level + ".json");
        check(fs::exists(script), "a solution was written for " + level);
        if (fs::exists(script)) check(replayWins(quorvik, level, script, dir), level + "'s solution replays to a win in a fresh run");
    }

    // The plans written are the ones the search measured: measured again as stored plans with the same
    // seed and tries, every level's model cells are the same.
    run(shellQuoted(quorvik) + " levelcheck --coarse --jobs 2 --plans " + shellQuoted(solutions) + " > " + shellQuoted(dir / "measured.txt") +
        " 2>/dev/null");
    const std::string measured = readFile(dir / "measured.txt");
    for (const json& name : list["Scenes"]) {
        const std::string level = name.get<std::string>();
        const std::vector<std::string> searched = rowOf(table, level), stored = rowOf(measured, level);
        check(searched.size() >= 10 && stored.size() >= 10 && searched[4] == stored[4] && searched[5] == stored[5],
              level + "'s written plan measures as the search reported it:\n" + table + "\n" + measured);
    }

    // The chart: a PNG, wider than tall.
    const std::string png = readFile(dir / "chart.png");
    check(png.size() > 24 && png.compare(1, 3, "PNG") == 0, "the chart is a PNG");
    if (png.size() > 24) {
        auto be32 = [&](size_t at) {
            return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) | (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
                   (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) | static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
        };
        check(be32(16) >= 1000 && be32(20) > 200 && be32(16) > be32(20), "the chart is a landscape image of a useful size");
    }
    if (failures == 0) fs::remove_all(dir);
    return failures ? 1 : 0;
}

int unwinnable(const std::string& quorvik, const fs::path& assets) {
    // A copy of the asset folder's scenes next to the real data, with a level that has nothing to land on.
    const fs::path dir = freshDir();
    const fs::path root = dir / "assets";
    fs::create_directories(root / "scenes");
    for (const char* folder : {"data", "prefabs", "animations", "sprites"})
        if (fs::exists(assets / folder)) fs::create_directory_symlink(assets / folder, root / folder);
    fs::copy_file(assets / "scenes/Test.json", root / "scenes/Test.json");
    json scene = json::parse(readFile(assets / "scenes/Test.json"));
    json kept = json::array();
    for (json& object : scene["objects"]) {
        const std::string name = object.value("name", "");
        if (name.rfind("Chair", 0) == 0) continue;
        if (object.contains("components"))
            for (json& component : object["components"])
                if (component.value("type", "") == "SceneData") component["Targets"] = json::array();
        kept.push_back(object);
    }
    scene["objects"] = kept;
    std::ofstream(root / "scenes/Bare.json") << scene.dump(1);

    const std::string env = "QUORVIK_ASSETS=" + shellQuoted(root) + " ";
    const int code = run(env + shellQuoted(quorvik) + " levelcheck --coarse --jobs 2 --level Test --level Bare > " + shellQuoted(dir / "table.txt") +
                         " 2>/dev/null");
    const std::string table = readFile(dir / "table.txt");
    check(code == 1, "a level that cannot be won makes levelcheck exit with 1 (it exited with " + std::to_string(code) + "):\n" + table);
    const std::vector<std::string> test = rowOf(table, "Test"), bare = rowOf(table, "Bare");
    check(test.size() >= 3 && test[2] == "yes", "the test scene is still won");
    check(bare.size() >= 3 && bare[2] == "NO", "the bare level is reported as not won");
    check(table.find("Bare: not won: ") != std::string::npos, "the table says why the bare level was not won");

    const int unknown = run(env + shellQuoted(quorvik) + " levelcheck --coarse --level Nowhere > /dev/null 2> " + shellQuoted(dir / "error.txt"));
    check(unknown == 2, "an unknown level is bad input (exit 2)");
    check(readFile(dir / "error.txt").find("Nowhere") != std::string::npos, "the error names the unknown level");
    if (failures == 0) fs::remove_all(dir);
    return failures ? 1 : 0;
}

int plans(const std::string& quorvik, const fs::path& assets) {
    const json list = json::parse(readFile(assets / "data/Levels.json"), nullptr, false);
    check(list.is_object() && list["Scenes"].is_array() && !list["Scenes"].empty(), "the shipped level list can be read");
    if (failures) return 1;
    const fs::path dir = freshDir();
    const std::string measure = shellQuoted(quorvik) + " levelcheck --jobs 2 --seed 5 --aim-tries 24 --plans " + shellQuoted(assets / "plans");
    const int code = run(measure + " > " + shellQuoted(dir / "table.txt") + " 2> " + shellQuoted(dir / "progress.txt"));
    const std::string table = readFile(dir / "table.txt");
    check(code == 0, "levelcheck --plans exits with 0 over the shipped plans (it exited with " + std::to_string(code) + "):\n" + table);
    check(table.find("\nmodel: wins of the stored plan in 24 tries") != std::string::npos, "the table says it measured the stored plans:\n" + table);
    check(table.find("\nmodel curve: ") != std::string::npos, "the table judges the model's curve");
    check(table.find("\nshare") == std::string::npos, "nothing was sampled, so no share is told");
    // The bot's play of a plan goes on to the game's own win: it never ends before it.
    check(table.find("ends before its win") == std::string::npos, "the bot's play of every stored plan sees its win:\n" + table);
    for (const json& name : list["Scenes"]) {
        const std::string level = name.get<std::string>();
        const std::vector<std::string> row = rowOf(table, level);
        check(row.size() >= 10 && row[2] == "yes", level + "'s stored plan wins as planned");
        if (row.size() < 10) continue;
        check(row[4].back() == '%', level + " has a model rate (" + row[4] + ")");
        check(row[7] == "-" && row[8] == "-", level + " has no share");
    }
    check(readFile(dir / "progress.txt").find("wins as planned; model ") != std::string::npos, "the progress tells each plan's measure");

    // The first level's plan over more tries: it forgives a good share of a player's misses.
    const std::string first = list["Scenes"][0].get<std::string>(), second = list["Scenes"].size() > 1 ? list["Scenes"][1].get<std::string>() : first;
    run(shellQuoted(quorvik) + " levelcheck --jobs 2 --seed 5 --aim-tries 96 --plans " + shellQuoted(assets / "plans") + " --level " + first + " > " +
        shellQuoted(dir / "first.txt") + " 2>/dev/null");
    const std::vector<std::string> opening = rowOf(readFile(dir / "first.txt"), first);
    check(opening.size() >= 10 && std::atof(opening[4].c_str()) >= 75.0,
          "the first level's stored plan wins at least 75% of a noisy hand's tries (" + (opening.size() >= 10 ? opening[4] : "no row") + ")");

    // The same seed measures the same: the first two levels again.
    run(measure + " --level " + first + " --level " + second + " > " + shellQuoted(dir / "again.txt") + " 2>/dev/null");
    const std::string again = readFile(dir / "again.txt");
    for (const std::string& level : {first, second}) {
        std::vector<std::string> a = rowOf(table, level), b = rowOf(again, level);
        if (a.size() >= 10 && b.size() >= 10) a[9] = b[9] = "";  // the seconds differ
        check(!a.empty() && a == b, level + " measures the same with the same seed");
    }

    // A folder with one plan missing and one not of the bot's form (pulled from another point of the screen).
    const fs::path broken = dir / "broken";
    fs::create_directories(broken);
    fs::copy_file(assets / "plans" / (first + ".json"), broken / (first + ".json"));
    json foreign = json::parse(readFile(assets / "plans" / (first + ".json")));
    for (json& e : foreign["events"])
        if (e.contains("pointer")) e["x"] = e["x"].get<double>() - 100.0;
    std::ofstream(broken / (second + ".json")) << foreign.dump();
    const int bad = run(shellQuoted(quorvik) + " levelcheck --jobs 2 --aim-tries 4 --plans " + shellQuoted(broken) + " --level " + first +
                        " --level " + second + " --level Test > " + shellQuoted(dir / "broken.txt") + " 2>/dev/null");
    const std::string told = readFile(dir / "broken.txt");
    check(bad == 1, "a missing or foreign plan fails the run (it exited with " + std::to_string(bad) + "):\n" + told);
    check(rowOf(told, first).size() >= 3 && rowOf(told, first)[2] == "yes", "the good plan is still measured");
    check(told.find(second + ": cannot be played: " + (broken / (second + ".json")).string() + ": it is not a plan of the level bot's form") !=
              std::string::npos,
          "the foreign plan is named with the reason:\n" + told);
    check(told.find("Test: cannot be played: no stored plan " + (broken / "Test.json").string()) != std::string::npos,
          "the missing plan is named:\n" + told);
    const int none = run(shellQuoted(quorvik) + " levelcheck --plans " + shellQuoted(dir / "nowhere") + " > /dev/null 2>&1");
    check(none == 2, "a plans folder that does not exist is bad input (exit 2)");
    if (failures == 0) fs::remove_all(dir);
    return failures ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: e2e_levelcheck shipped|unwinnable|plans <quorvik> <assets>\n";
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "shipped") return shipped(argv[2], argv[3]);
    if (mode == "unwinnable") return unwinnable(argv[2], argv[3]);
    if (mode == "plans") return plans(argv[2], argv[3]);
    std::cerr << "e2e_levelcheck: unknown mode " << mode << "\n";
    return 2;
}
