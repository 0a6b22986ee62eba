// The hint on a shipped level, played headless by the real executable: the script presses the hint (a
// script call, then a click on the button where the template puts it), then throws the plan's first
// throw by hand. The trace must show the plan's throw with its arc previewed, and otherwise be the
// trace of the same play without the hint, byte for byte: no ball, counter, analytics or setting moved.
// The throw made after it launches at the velocity the hint showed.
//   e2e_hint <quorvik> <assets> <level>
#include "TraceSupport.hpp"
#include "UiLayout.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using e2e::check;

namespace {

constexpr long kHintFrame = 30;     // the script's Hint call (play started at frame 2)
constexpr long kClickFrame = 400;   // the click on the button, once the first ghost is over
constexpr long kThrowFrame = 760;   // the plan's first throw by hand, once the second ghost is over
constexpr long kFrames = 1100;

// The plan's first throw as it was stored: its power, its pointer events from the press to the release.
struct PlanThrow {
    std::optional<double> power;
    std::vector<json> pointer;
};

PlanThrow firstThrow(const json& plan) {
    PlanThrow t;
    bool pressed = false;
    for (const json& e : plan.at("events")) {
        if (!pressed && e.value("call", "") == "ChangePower") t.power = e.at("value").get<double>();
        if (!e.contains("pointer")) continue;
        if (e["pointer"] == "down") pressed = true;
        if (!pressed) continue;
        t.pointer.push_back(e);
        if (e["pointer"] == "up") break;
    }
    return t;
}

// The button's own click sound, as every button of the game makes it.
bool buttonClick(const json& line) {
    return line.value("type", "") == "sound" && line.value("clip", "") == "sounds/Click" && line.value("frame", 0L) == kClickFrame;
}

// The trace with the hint's own lines (and its button's click) left out and the fresh player id masked,
// one line each.
std::vector<std::string> withoutHint(const std::vector<json>& lines) {
    std::vector<std::string> out;
    const std::regex id("\"FennicUserId\":\"[^\"]*\"");
    for (const json& l : lines)
        if (!l.is_object() || (l.value("type", "") != "hint" && !buttonClick(l)))
            out.push_back(std::regex_replace(l.dump(), id, "\"FennicUserId\":\"X\""));
    return out;
}

std::vector<json> play(const std::string& quorvik, const std::string& level, const json& script, const fs::path& dir,
                       const std::string& name) {
    const fs::path scriptFile = dir / (name + ".json");
    const fs::path trace = dir / (name + ".jsonl");
    std::ofstream(scriptFile) << script.dump();
    const std::string command = e2e::shellQuoted(quorvik) + " --headless --scene " + level + " --frames " + std::to_string(kFrames) +
                                " --seed 1 --script " + e2e::shellQuoted(scriptFile) + " --data-dir " +
                                e2e::shellQuoted(dir / (name + "-data")) + " --trace " + e2e::shellQuoted(trace) + " 2>/dev/null";
    check(e2e::run(command) == 0, name + ": the run exits with 0");
    return e2e::readTrace(trace);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: e2e_hint <quorvik> <assets> <level>\n";
        return 2;
    }
    const std::string quorvik = argv[1];
    const fs::path assets = argv[2];
    const std::string level = argv[3];
    std::ifstream planFile(assets / "plans" / (level + ".json"));
    const json plan = json::parse(planFile, nullptr, false);
    if (plan.is_discarded() || !plan.contains("events")) {
        std::cerr << level << ": its plan is not a script\n";
        return 1;
    }
    const PlanThrow planned = firstThrow(plan);
    if (planned.pointer.size() < 3 || planned.pointer.back()["pointer"] != "up") {
        std::cerr << level << ": its plan has no throw to check\n";
        return 1;
    }
    const json& press = planned.pointer.front();
    const json& lastMove = planned.pointer[planned.pointer.size() - 2];

    // Where the template puts the hint button on the default screen.
    const e2e::UiLayout ui(assets / "prefabs/UI.json", 1080, 1920);
    const e2e::PixelBox button = ui.rectOf("GameScreen/HintPanel/Button");

    // The play both runs share: start, then the plan's first throw by hand at its power.
    json shared = json::array({{{"frame", 2}, {"call", "StartGame"}}});
    if (planned.power) shared.push_back({{"frame", kThrowFrame - 1}, {"call", "ChangePower"}, {"value", *planned.power}});
    const long shift = kThrowFrame - press.at("frame").get<long>();
    for (json e : planned.pointer) {
        e["frame"] = e["frame"].get<long>() + shift;
        shared.push_back(e);
    }
    // The plain run taps the play area where the hinted one clicks the button: a press of either kind
    // throws nothing, but both are presses the level sees (a level's props may answer any press).
    const auto tapAt = [](json& events, double x, double y) {
        events.push_back({{"frame", kClickFrame}, {"pointer", "down"}, {"x", x}, {"y", y}});
        events.push_back({{"frame", kClickFrame + 1}, {"pointer", "up"}, {"x", x}, {"y", y}});
    };
    json hinted = shared;
    hinted.push_back({{"frame", kHintFrame}, {"call", "Hint"}});
    tapAt(hinted, button.centreX(), button.centreY());
    tapAt(shared, 540, 1200);

    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("quorvik-hint-" + std::to_string(rd()));
    fs::create_directories(dir);
    const std::vector<json> with = play(quorvik, level, json{{"events", hinted}}, dir, "hinted");
    const std::vector<json> without = play(quorvik, level, json{{"events", shared}}, dir, "plain");
    std::error_code ec;
    fs::remove_all(dir, ec);

    // Both presses showed the plan's first throw, its arc drawn, and each ghost ended on its own.
    const std::vector<json> hints = e2e::ofType(with, "hint");
    std::vector<std::string> states;
    for (const json& h : hints) states.push_back(h.value("state", ""));
    check(states == std::vector<std::string>{"shown", "aimed", "done", "shown", "aimed", "done"},
          level + ": the hint's lines are shown, aimed, done, twice (the call, then the click); got " + json(states).dump());
    for (const json& h : hints) {
        if (h.value("state", "") == "shown") {
            check(h.value("throw", 0) == 1 && h.value("throws", 0) >= 1, level + ": the first of the plan's throws is shown: " + h.dump());
            check(h["press"] == json({press["x"].get<double>(), press["y"].get<double>()}), level + ": from the plan's press: " + h.dump());
            check(h["release"] == json({lastMove["x"].get<double>(), lastMove["y"].get<double>()}),
                  level + ": to the plan's release point: " + h.dump());
            if (planned.power) check(h["power"].get<double>() == static_cast<float>(*planned.power), level + ": at the plan's power: " + h.dump());
        }
        if (h.value("state", "") == "aimed")
            check(h.value("arc", false) && h.value("points", 0) > 1, level + ": the arc preview is drawn: " + h.dump());
    }

    // Apart from its own lines, the hint changed nothing: the same trace line for line, the end's
    // runtime record and stored settings included.
    const std::vector<std::string> a = withoutHint(with), b = withoutHint(without);
    check(a.size() == b.size(), level + ": as many trace lines with the hint as without (" + std::to_string(a.size()) + " and " +
                                    std::to_string(b.size()) + ")");
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!check(a[i] == b[i], level + ": line " + std::to_string(i + 1) + " differs:\n  with    " + a[i] + "\n  without " + b[i])) break;

    // Nothing was thrown before the hand's throw, and that throw flies as the hint showed.
    const std::vector<json> launches = e2e::ofType(with, "launch");
    if (check(!launches.empty(), level + ": the throw after the hint launches a ball")) {
        check(launches[0].value("frame", 0L) >= kThrowFrame, level + ": no ball before the player's own throw");
        if (!hints.empty()) {
            const json& v = launches[0]["velocity"];
            const json& shown = hints[0]["velocity"];
            bool same = v.size() == 3 && shown.size() == 3;
            for (size_t i = 0; same && i < 3; ++i) same = std::abs(v[i].get<double>() - shown[i].get<double>()) < 1e-5;
            check(same, level + ": the launch " + v.dump() + " is the velocity the hint showed " + shown.dump());
        }
    }
    if (e2e::failures == 0) std::cout << level << ": hint shown twice, nothing thrown, the plan's throw flies as shown\n";
    return e2e::failures == 0 ? 0 : 1;
}
