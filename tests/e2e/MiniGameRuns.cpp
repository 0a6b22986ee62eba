// The mini-games played headless from scripts with the real executable, checked on the trace a player's
// run writes: a basketball flick that scores, a soccer swipe into a 90-point target kept as the best
// after the 60-second match, a swipe straight up that still goes forward into the target ahead, a
// bowling roll that knocks most pins over, pins that stand a minute untouched, and a reset that stands them at the triangle's places, the way from
// the level list into a mini-game and back, and quitting from a mini-game.
//   e2e_minigames <case> <quorvik> <scripts folder>
#include "ProcessSupport.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using e2e::check;

namespace {

struct Run {
    int exitCode = -1;
    std::vector<json> lines;

    std::vector<json> of(const std::string& type) const {
        std::vector<json> out;
        for (const json& l : lines)
            if (l.value("type", "") == type) out.push_back(l);
        return out;
    }
    json end() const { return lines.empty() ? json::object() : lines.back(); }
};

Run play(const std::string& quorvik, const fs::path& script, const std::string& scene, int frames) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("quorvik-e2e-minigames-" + std::to_string(rd()));
    fs::create_directories(dir);
    Run run;
    run.exitCode = e2e::run(e2e::shellQuoted(quorvik) + " --headless --scene " + scene + " --frames " + std::to_string(frames) +
                            " --seed 3 --script " + e2e::shellQuoted(script) + " --data-dir " + e2e::shellQuoted(dir / "data") +
                            " --trace " + e2e::shellQuoted(dir / "trace.jsonl") + " 2>/dev/null");
    std::istringstream in(e2e::readFile(dir / "trace.jsonl"));
    for (std::string line; std::getline(in, line);) run.lines.push_back(json::parse(line));
    std::error_code ec;
    fs::remove_all(dir, ec);
    check(run.exitCode == 0, scene + ": the run exits with 0");
    check(!run.lines.empty() && run.lines.back().value("type", "") == "end", scene + ": the trace ends with its end line");
    return run;
}

// The match lines as "state:score", in order.
std::vector<std::string> matchSteps(const Run& run, const std::string& game) {
    std::vector<std::string> out;
    for (const json& l : run.of("match"))
        if (l["game"] == game) out.push_back(l["state"].get<std::string>() + ":" + std::to_string(l["score"].get<int>()));
    return out;
}

std::string joined(const std::vector<std::string>& list) {
    std::string s;
    for (const std::string& x : list) s += (s.empty() ? "" : ", ") + x;
    return s;
}

void basketballFlickScores(const std::string& quorvik, const fs::path& scripts) {
    const Run run = play(quorvik, scripts / "BasketballFlick.json", "Basketball", 240);
    const std::vector<std::string> steps = matchSteps(run, "basketball");
    check(steps == std::vector<std::string>{"start menu:0", "playing:0", "playing:2"},
          "basketball: the flick drops through the hoop for two points (match lines: " + joined(steps) + ")");
}

void soccerNinetyIsTheBest(const std::string& quorvik, const fs::path& scripts) {
    const Run run = play(quorvik, scripts / "SoccerNinety.json", "Soccer", 3700);
    const std::vector<std::string> steps = matchSteps(run, "soccer");
    check(steps == std::vector<std::string>{"start menu:0", "playing:0", "playing:90", "game over:90"},
          "soccer: the swipe hits a 90-point target and the match ends with 90 (match lines: " + joined(steps) + ")");
    // The match ends after 60 s of game time from the start at frame 5.
    for (const json& l : run.of("match"))
        if (l["state"] == "game over")
            check(std::abs(l["time"].get<double>() - (60.0 + 5.0 / 60.0)) < 0.05, "soccer: the match ends 60 s after it started");
    const json settings = run.end().value("settings", json::object());
    check(settings.value("Best(soccer)", -1) == 90, "soccer: the stored best is 90 after the match");
    check(!settings.contains("Best(basketball)"), "soccer: the basketball best is left alone");
}

void soccerSwipeUpGoesForward(const std::string& quorvik, const fs::path& scripts) {
    const Run run = play(quorvik, scripts / "SoccerStraightUp.json", "Soccer", 300);
    const std::vector<std::string> steps = matchSteps(run, "soccer");
    // The ball can only reach the goal wall 10 m ahead if the straight-up swipe pushed it forward.
    check(steps == std::vector<std::string>{"start menu:0", "playing:0", "playing:10"},
          "soccer: a swipe straight up still kicks the ball forward into the target ahead (match lines: " + joined(steps) + ")");
}

void bowlingRollAndReset(const std::string& quorvik, const fs::path& scripts) {
    const Run run = play(quorvik, scripts / "BowlingRollAndReset.json", "Bowling", 240);
    check(run.of("roll").size() == 1, "bowling: the drag rolls the ball once");
    int most = 0;
    int last = -1;
    for (const json& l : run.of("match")) {
        most = std::max(most, l["score"].get<int>());
        last = l["score"].get<int>();
    }
    check(most >= 6, "bowling: a straight roll knocks most of the pins over (most down: " + std::to_string(most) + ")");
    check(last == 0, "bowling: after the reset no pin is down");
    // The triangle of the lane's row arithmetic: rows of 4, 3, 2 and 1 from the first pin at
    // (0, 0.19, -0.45), rows 0.26 apart along x, pins 0.3 apart along z.
    const std::vector<std::pair<float, float>> rows{{0, 0},     {0, 1},     {0, 2}, {0, 3}, {1, 0.5f},
                                                    {1, 1.5f},  {1, 2.5f},  {2, 1}, {2, 2}, {3, 1.5f}};
    const std::vector<json> resets = run.of("pins");
    check(resets.size() == 2, "bowling: the pins are stood up at the start and by the reset");
    for (const json& reset : resets) {
        const json& at = reset["positions"];
        if (!check(at.size() == rows.size(), "bowling: ten pins stood up")) continue;
        for (size_t k = 0; k < rows.size(); ++k) {
            const float x = 0.26f * rows[k].first, z = -0.45f + 0.3f * rows[k].second;
            check(std::abs(at[k][0].get<float>() - x) < 1e-4f && std::abs(at[k][1].get<float>() - 0.19f) < 1e-4f &&
                      std::abs(at[k][2].get<float>() - z) < 1e-4f,
                  "bowling: pin " + std::to_string(k + 1) + " at its place in the triangle");
        }
    }
}

void bowlingPinsStandUntouched(const std::string& quorvik, const fs::path& scripts) {
    // A minute and a second of game time with nobody rolling: the script only puts the ball back at 60 s.
    const Run run = play(quorvik, scripts / "BowlingUntouched.json", "Bowling", 3660);
    check(run.of("roll").empty(), "bowling: nobody rolled");
    int most = 0;
    for (const json& l : run.of("match")) most = std::max(most, l["score"].get<int>());
    check(most == 0, "bowling: untouched, the pins stand for a minute (most down: " + std::to_string(most) + ")");
}

void levelListToSoccerAndBack(const std::string& quorvik, const fs::path& scripts) {
    const Run run = play(quorvik, scripts / "LevelListToSoccerAndBack.json", "Level01", 40);
    std::vector<std::string> scenes;
    for (const json& l : run.of("scene")) scenes.push_back(l["name"]);
    check(scenes == std::vector<std::string>{"Level01", "Soccer", "Level01"},
          "the gear, the level list's SOCCER button and the mini-game's back button lead to Soccer and back to the level (scenes: " +
              joined(scenes) + ")");
}

void quitEndsTheRun(const std::string& quorvik, const fs::path& scripts) {
    const Run run = play(quorvik, scripts / "QuitAfterStart.json", "Soccer", 600);
    check(run.end().value("frame", 1000L) < 20, "quitGame ends the run at once instead of after 600 frames");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: e2e_minigames <case> <quorvik> <scripts folder>\n";
        return 2;
    }
    const std::string which = argv[1];
    const std::string quorvik = argv[2];
    const fs::path scripts = argv[3];
    if (which == "basketball") basketballFlickScores(quorvik, scripts);
    else if (which == "soccer90") soccerNinetyIsTheBest(quorvik, scripts);
    else if (which == "soccerUp") soccerSwipeUpGoesForward(quorvik, scripts);
    else if (which == "bowling") bowlingRollAndReset(quorvik, scripts);
    else if (which == "bowlingUntouched") bowlingPinsStandUntouched(quorvik, scripts);
    else if (which == "levelList") levelListToSoccerAndBack(quorvik, scripts);
    else if (which == "quit") quitEndsTheRun(quorvik, scripts);
    else {
        std::cerr << "unknown case " << which << "\n";
        return 2;
    }
    return e2e::failures == 0 ? 0 : 1;
}
