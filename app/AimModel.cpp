/*
 * Turns a planned series of throws into what an imperfect hand would play, reads such a plan back
 * out of a script, and does the arithmetic on win counts. One random state runs through all throws
 * of a try, so a try depends on its seed and on the order of its throws. Script reading goes event
 * by event, then rebuilds the script from the plan and accepts only an identical text.
 */
#include "app/AimModel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace Quorvik::app {
namespace {

// Rounds to the nearest 1/8: 3.3 becomes 26.4, then 26, then 3.25. Eighths are exact in binary
// floating point.
float eighth(float value) { return std::round(value * 8.f) / 8.f; }

}  // namespace

Throw noisyThrow(const Throw& planned, const AimModel& model, std::uint64_t& state) {
    std::mt19937_64 rng(state);
    std::normal_distribution<double> unit(0.0, 1.0);
    const double nx = unit(rng), ny = unit(rng);
    // The next throw seeds its own generator from this value; without the update every throw of a
    // try would get the same miss.
    state = rng();
    Throw t = planned;
    t.dx = eighth(planned.dx + static_cast<float>(nx) * model.sigmaX());
    t.dy = eighth(planned.dy + static_cast<float>(ny) * model.sigmaY());
    // The pull is centred across the screen, so its width may reach nearly the screen's; the press sits
    // high on the screen, so a release may go nearly to its foot below and a little above. A miss past
    // an edge is a release at the edge.
    const float wide = model.screenWidth - 2.f;
    t.dx = std::clamp(t.dx, -wide, wide);
    t.dy = std::clamp(t.dy, -(model.screenHeight * 0.8f), model.screenHeight * 0.15f);
    return t;
}

std::vector<TimedThrow> noisyTry(const std::vector<TimedThrow>& plan, const AimModel& model, std::uint64_t seed) {
    std::uint64_t state = seed;
    std::vector<TimedThrow> out = plan;
    for (TimedThrow& t : out) t.aim = noisyThrow(t.aim, model, state);
    return out;
}

std::optional<std::vector<TimedThrow>> planOfScript(const Script& script, std::string& error) {
    std::vector<TimedThrow> plan;
    // The power set last, the frame of the press not yet released and where its drag began (-1: none).
    float power = -1.f;
    long pressed = -1;
    bool dragged = false;
    engine::Vector2 begin{0.f};
    for (const ScriptEvent& e : script.events) {
        const std::string where = "the event on frame " + std::to_string(e.frame);
        if (e.kind == ScriptEvent::Kind::Call && e.action == "StartGame") continue;
        // The power holds for all later throws until the next ChangePower. A ChangePower without a
        // value falls through to the error below.
        if (e.kind == ScriptEvent::Kind::Call && e.action == "ChangePower" && e.value) {
            power = static_cast<float>(*e.value);
            continue;
        }
        if (e.kind != ScriptEvent::Kind::Pointer) {
            error = where + " (" + e.action + ") is not part of a throw";
            return std::nullopt;
        }
        if (e.action == "down") {
            if (pressed >= 0) {
                error = where + " presses before the throw pressed on frame " + std::to_string(pressed) + " is released";
                return std::nullopt;
            }
            pressed = e.frame;
            dragged = false;
        } else if (e.action == "move") {
            if (pressed < 0) {
                error = where + " moves the pointer without a press";
                return std::nullopt;
            }
            // The pull is measured from the first move, not from the press position; later moves
            // leave this start alone.
            if (!dragged) begin = e.position;  // the drag begins past the threshold
            dragged = true;
        } else if (e.action == "up") {
            if (pressed < 0 || !dragged) {
                error = where + " releases without a press and a drag";
                return std::nullopt;
            }
            if (power < 0.f) {
                error = where + " releases a throw before any ChangePower set its power";
                return std::nullopt;
            }
            plan.push_back({{e.position.x - begin.x, e.position.y - begin.y, power}, pressed});
            pressed = -1;
        }
    }
    if (pressed >= 0) {
        error = "the throw pressed on frame " + std::to_string(pressed) + " is never released";
        return std::nullopt;
    }
    // The loop keeps only press frames, pulls and powers. Comparing the rebuilt script catches
    // what it passed over, such as a missing StartGame, another release frame or different moves
    // in between.
    if (formatScript(throwScript(plan)) != formatScript(script)) {
        error = "it is not a plan of the level bot's form (StartGame and the power on frame 2, then per throw a press, "
                "a move past the drag threshold, the pull and the release)";
        return std::nullopt;
    }
    return plan;
}

RateInterval wilsonInterval(int wins, int tries, double z) {
    if (tries <= 0) return {0.0, 0.0, 1.0};
    const double n = tries, p = static_cast<double>(wins) / n, z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// For 0 wins in 10 tries, p is 2/14 and the error about 0.094 instead of zero.
double rateError(int wins, int tries) {
    if (tries <= 0) return 0.5;
    const double n = tries + 4.0, p = (wins + 2.0) / n;
    return std::sqrt(p * (1 - p) / n);
}

// Three throws per try at a rate of 0.25 give 12. A count below one is taken as one.
double expectedThrows(int throwsPerTry, double rate) {
    if (rate <= 0.0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(std::max(throwsPerTry, 1)) / rate;
}

}  // namespace Quorvik::app
