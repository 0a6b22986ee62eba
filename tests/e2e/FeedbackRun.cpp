// What a player hears and feels, read from the trace of real headless runs of Level01: the throw, the
// impacts (louder for a faster ball, one per silent time), the hop, the win and its view; then the same win with the
// sound and vibration switches off, which must be silent and still; and, in a real (offscreen) window
// with SDL's disk audio driver, that the mixed output is really audible and never clips.
//   e2e_feedback <quorvik> <scripts folder> <solutions folder>
#include "TraceSupport.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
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
using e2e::ofType;
using e2e::readFile;
using e2e::readTrace;
using e2e::run;
using e2e::shellQuoted;

bool has(const std::vector<json>& lines, const std::string& type, const std::string& key, const std::string& value) {
    for (const json& l : lines)
        if (l["type"] == type && l.value(key, "") == value) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: e2e_feedback <quorvik> <scripts folder> <solutions folder>\n";
        return 2;
    }
    const std::string quorvik = argv[1];
    const fs::path scripts = argv[2];
    const fs::path solution = fs::path(argv[3]) / "Level01.json";
    const fs::path dir = fs::temp_directory_path() / ("quorvik-e2e-feedback-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    auto play = [&](const fs::path& script, const std::string& data, const std::string& traceName, int frames) {
        return run(shellQuoted(quorvik) + " --headless --scene Level01 --frames " + std::to_string(frames) + " --seed 3 --script " +
                   shellQuoted(script) + " --data-dir " + shellQuoted(dir / data) + " --trace " +
                   shellQuoted(dir / traceName) + " 2>/dev/null");
    };

    // 1. The stored winning throw: a throw with its whoosh and tap, a knock on the chair, a hop, the win.
    check(play(solution, "won", "won.jsonl", 300) == 0, "the winning run exits with 0");
    const std::vector<json> won = readTrace(dir / "won.jsonl");
    const std::vector<json> launches = ofType(won, "launch");
    if (check(launches.size() == 1, "one ball is launched")) {
        const long frame = launches[0]["frame"];
        bool whoosh = false, tap = false;
        for (const json& l : won) {
            if (l["frame"] != frame) continue;
            whoosh = whoosh || (l["type"] == "sound" && l["clip"] == "sounds/Throw");
            tap = tap || (l["type"] == "haptic" && l["kind"] == "light");
        }
        check(whoosh, "the launch plays the throw sound in its frame");
        check(tap, "the launch asks for a light haptic in its frame");
    }
    bool knock = false;
    for (const json& l : ofType(won, "sound"))
        if (l["clip"] == "sounds/Knock" && l["object"] == "Ball") knock = l["volume"] > 0.0 && l["volume"] <= 0.9;
    check(knock, "the ball knocks on the chair, at a volume from its speed");
    check(has(won, "sound", "clip", "sounds/Hop1"), "the hop toward the next chair plays the first hop's note");
    check(has(won, "sound", "clip", "sounds/Win"), "the win plays the win sound");
    check(has(won, "sound", "clip", "sounds/Music"), "the music plays");
    check(has(won, "state", "state", "Win"), "the level is won");
    check(has(won, "camera", "name", "Win View"), "the win view goes live");

    // 2. A short throw onto the floor: one bounce sound per bounce, each quieter, never inside the silent
    // time of the one before.
    check(play(scripts / "FloorBounces.json", "bounces", "bounces.jsonl", 400) == 0, "the bouncing run exits with 0");
    std::vector<json> bounces;
    for (const json& l : ofType(readTrace(dir / "bounces.jsonl"), "sound"))
        if (l["clip"] == "sounds/Bounce") bounces.push_back(l);
    if (check(bounces.size() >= 3, "the ball bounces on the floor at least three times, each heard")) {
        for (std::size_t i = 1; i < bounces.size(); ++i) {
            check(bounces[i]["volume"] <= bounces[i - 1]["volume"], "bounce " + std::to_string(i) + " is no louder than the one before");
            check(bounces[i]["time"].get<double>() - bounces[i - 1]["time"].get<double>() >= 0.1 - 1e-6,
                  "bounce " + std::to_string(i) + " comes after the silent time");
        }
    }

    // 3. The switches pressed off in one session, the level won in the next: not a sound, not a tap.
    check(play(scripts / "SwitchesOff.json", "off", "switch.jsonl", 10) == 0, "the run pressing the switches exits with 0");
    check(play(solution, "off", "quiet.jsonl", 300) == 0, "the quiet winning run exits with 0");
    const std::vector<json> quiet = readTrace(dir / "quiet.jsonl");
    check(ofType(quiet, "sound").empty(), "with the sound switched off no sound plays");
    check(ofType(quiet, "haptic").empty(), "with vibration switched off no haptic is asked for");
    check(has(quiet, "state", "state", "Win"), "the quiet level is still won");
    const json& settings = quiet.back()["settings"];
    check(settings.value("SoundOn", -1) == 0 && settings.value("VibroOn", -1) == 0, "both switches are stored off");

    // 4. Heard for real: the window (offscreen) with the disk driver recording the mix.
    const fs::path raw = dir / "mix.raw";
    const int windowed = run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + shellQuoted(raw) + " " +
                             shellQuoted(quorvik) + " --scene Level01 --frames 150 --script " + shellQuoted(solution) +
                             " --data-dir " + shellQuoted(dir / "window") + " >/dev/null 2>&1");
    check(windowed == 0, "the windowed run exits with 0");
    const std::string bytes = readFile(raw);
    std::vector<float> mixed(bytes.size() / sizeof(float));
    std::memcpy(mixed.data(), bytes.data(), mixed.size() * sizeof(float));
    double sum = 0.0;
    float peak = 0.f;
    for (float s : mixed) {
        sum += double(s) * s;
        peak = std::max(peak, std::abs(s));
    }
    const double rms = mixed.empty() ? 0.0 : std::sqrt(sum / double(mixed.size()));
    check(mixed.size() > 48000, "the mix was recorded (a second or more)");
    check(rms > 0.01, "the game is audible (mix RMS " + std::to_string(rms) + ")");
    check(peak < 0.99f, "the mix never clips (peak " + std::to_string(peak) + ")");

    fs::remove_all(dir);
    std::cout << (failures == 0 ? "feedback: all checks passed\n" : "feedback: some checks failed\n");
    return failures == 0 ? 0 : 1;
}
