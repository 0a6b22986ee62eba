// A soak of the real game: thousands of random drags (some with hostile values) over many levels and
// seeds, played headless in this process. After every frame each ball must be at a finite place, and
// no ball may stay below the kill height without being removed; every flight line of the trace must
// hold finite numbers. Under the asan preset (scripts/soak.sh) any sanitizer report ends the run.
//   quorvik_soak [--levels N] [--seeds N] [--drags N] [--seed N]
#include "app/Session.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/BallFallSystem.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>

namespace {

using Quorvik::app::Script;
using Quorvik::app::ScriptEvent;

int failures = 0;
void fail(const std::string& what) {
    if (++failures <= 20) std::cerr << "soak: " << what << "\n";
}

bool finite(const nlohmann::json& j) {
    if (j.is_number()) return std::isfinite(j.get<double>());
    if (j.is_null()) return false;
    if (j.is_structured())
        for (const auto& v : j)
            if (!finite(v)) return false;
    return true;
}

// A pointer position: mostly on the screen, now and then far off it or at the edge of a float.
float coordinate(std::mt19937_64& rng, float size) {
    std::uniform_real_distribution<float> on(-0.1f * size, 1.1f * size);
    switch (rng() % 40) {
        case 0: return 1e19f;
        case 1: return -3.4e38f;
        case 2: return 3.4e38f;
        default: return on(rng);
    }
}

Script randomDrags(std::mt19937_64& rng, int drags, long& lastFrame) {
    Script s;
    auto add = [&](long frame, ScriptEvent::Kind kind, const char* action, engine::Vector2 at = {},
                   std::optional<double> value = std::nullopt) {
        ScriptEvent e;
        e.frame = frame;
        e.kind = kind;
        e.action = action;
        e.position = at;
        e.value = value;
        s.events.push_back(e);
    };
    using Kind = ScriptEvent::Kind;
    add(2, Kind::Call, "StartGame");
    long frame = 3;
    for (int d = 0; d < drags; ++d) {
        if (rng() % 8 == 0) {
            const double powers[] = {20, 80, 140.5, 160, 1e38, -1e38, 0};
            add(frame, Kind::Call, "ChangePower", {}, powers[rng() % 7]);
        }
        if (rng() % 16 == 0)
            add(frame, Kind::Call, "ChangeSkin", {}, static_cast<double>(static_cast<int>(rng())));
        add(frame, Kind::Pointer, "down", {coordinate(rng, 1080), coordinate(rng, 1920)});
        const int moves = 1 + static_cast<int>(rng() % 4);
        engine::Vector2 at{};
        for (int m = 0; m < moves; ++m) {
            at = {coordinate(rng, 1080), coordinate(rng, 1920)};
            add(++frame, Kind::Pointer, "move", at);
        }
        add(++frame, Kind::Pointer, "up", at);
        frame += 10 + static_cast<long>(rng() % 50);
    }
    lastFrame = frame + 120;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 20, seeds = 3, drags = 40;
    std::uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const long v = std::stol(argv[i + 1]);
        if (a == "--levels") levels = static_cast<int>(v);
        else if (a == "--seeds") seeds = static_cast<int>(v);
        else if (a == "--drags") drags = static_cast<int>(v);
        else if (a == "--seed") seed = static_cast<std::uint64_t>(v);
        else {
            std::cerr << "usage: quorvik_soak [--levels N] [--seeds N] [--drags N] [--seed N]\n";
            return 2;
        }
    }
    engine::setLogToStderr(false);  // the game's own log lines are not the soak's findings
    long totalDrags = 0, launches = 0, removals = 0, frames = 0;
    for (int level = 1; level <= levels; ++level) {
        char scene[16];
        std::snprintf(scene, sizeof scene, "Level%02d", (level - 1) % 20 + 1);
        for (int s = 0; s < seeds; ++s) {
            std::mt19937_64 rng(seed * 1000003u + static_cast<std::uint64_t>(level * 131 + s));
            Quorvik::app::PlayRequest request;
            request.scene = scene;
            request.seed = rng();
            long last = 0;
            request.script = randomDrags(rng, drags, last);
            request.frames = last;
            request.keepTrace = false;
            const std::string where = std::string(scene) + " seed " + std::to_string(s) + ": ";
            std::map<const Quorvik::Ball*, int> below;  // frames each ball has spent below the kill height
            request.onTrace = [&](const nlohmann::json& line) {
                const std::string type = line.value("type", "");
                if (type == "launch") ++launches;
                if (type == "remove") ++removals;
                if ((type == "launch" || type == "hop" || type == "remove") && !finite(line))
                    fail(where + "a flight line with a value that is not finite: " + line.dump());
            };
            request.afterFrame = [&](long frame) {
                for (Quorvik::Ball* ball : engine::scenes().findObjectsOfType<Quorvik::Ball>()) {
                    const engine::Vector3 p = ball->transform().position();
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                        fail(where + "frame " + std::to_string(frame) + ": a ball at a place that is not finite");
                    int& n = below[ball];
                    n = p.y < Quorvik::kKillHeight ? n + 1 : 0;
                    if (n == 3) fail(where + "frame " + std::to_string(frame) + ": a ball below the kill height is not removed");
                }
                return true;
            };
            const Quorvik::app::PlayRecord record = Quorvik::app::playInMemory(request);
            if (record.exitCode != 0) fail(where + "exit " + std::to_string(record.exitCode) + ": " + record.error);
            totalDrags += drags;
            frames += record.frames;
        }
    }
    std::cout << "soak: " << levels << " levels x " << seeds << " seeds, " << totalDrags << " drags, " << launches
              << " launches, " << removals << " removals, " << frames << " frames: "
              << (failures == 0 ? "clean" : std::to_string(failures) + " faults") << "\n";
    return failures == 0 ? 0 : 1;
}
