#include "app/BotThrow.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace Quorvik::app {
namespace {

// Where every press lands: high on the touch area, clear of the HUD and the fail marks above it.
constexpr float kPressY = 1590.f;
// The first move goes this far along the pull, past the dispatcher's 10-pixel drag threshold.
constexpr float kThresholdStep = 12.f;

ScriptEvent pointer(long frame, const char* action, engine::Vector2 at) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = ScriptEvent::Kind::Pointer;
    e.action = action;
    e.position = at;
    return e;
}

ScriptEvent call(long frame, const char* name, std::optional<double> value = std::nullopt) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = ScriptEvent::Kind::Call;
    e.action = name;
    e.value = value;
    return e;
}

float uniform(std::mt19937_64& rng, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(std::generate_canonical<double, 53>(rng));
}

// Throws and script positions keep short exact decimals, so that a script file says exactly what the bot
// played: whole pixels for pulls, quarter steps of power, eighths of a pixel for pointer positions.
float roundTo(float value, float step) { return std::round(value / step) * step; }

Throw tidy(Throw t, float powerMin, float powerMax, const DragBounds& b) {
    t.dx = std::clamp(roundTo(t.dx, 1.f), -b.maxDx, b.maxDx);
    t.dy = std::clamp(roundTo(t.dy, 1.f), b.minDy, b.maxDy);
    t.power = std::clamp(roundTo(t.power, 0.25f), powerMin, powerMax);
    return t;
}

}  // namespace

Script throwScript(const std::vector<TimedThrow>& throws) {
    Script script;
    script.events.push_back(call(kBotStartFrame, "StartGame"));
    std::optional<float> power;
    for (size_t i = 0; i < throws.size(); ++i) {
        const TimedThrow& t = throws[i];
        if (!power || *power != t.aim.power) {
            // The first power goes in with StartGame; a later one on the frame before its press.
            script.events.push_back(call(i == 0 ? kBotStartFrame : t.frame - 1, "ChangePower", t.aim.power));
            power = t.aim.power;
        }
        const engine::Vector2 pull{t.aim.dx, t.aim.dy};
        const float length = std::sqrt(pull.x * pull.x + pull.y * pull.y);
        const engine::Vector2 along = length > 0.5f ? pull / length : engine::Vector2{0.f, -1.f};
        // The pull is centred on the screen's middle across; the press sits kThresholdStep behind its start.
        const engine::Vector2 press{roundTo(std::clamp(kBotScreenWidth / 2 - t.aim.dx / 2, 1.f, kBotScreenWidth - 1.f), 0.125f), kPressY};
        const engine::Vector2 step = along * kThresholdStep;
        const engine::Vector2 begin = press + engine::Vector2{roundTo(step.x, 0.125f), roundTo(step.y, 0.125f)};
        const engine::Vector2 end = begin + pull;
        script.events.push_back(pointer(t.frame, "down", press));
        script.events.push_back(pointer(t.frame + 1, "move", begin));
        script.events.push_back(pointer(t.frame + 2, "move", end));
        script.events.push_back(pointer(t.frame + 3, "up", end));
    }
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

engine::Vector3 launchVelocity(const Throw& t) {
    const float nx = t.dx / kBotScreenWidth;
    const float ny = std::min(t.dy, 0.f) / kBotScreenHeight;
    const float m = std::sqrt(nx * nx + ny * ny);
    return {-t.power * nx, t.power * m * 0.5f, -t.power * ny};
}

std::vector<Throw> sampleThrows(int count, std::uint64_t seed, float powerMin, float powerMax, const DragBounds& bounds) {
    std::vector<Throw> out;
    if (count <= 0) return out;
    // Fewer power steps than drag steps: the power only scales the pull, the drag also turns it.
    const int powers = std::max(1, static_cast<int>(std::lround(std::cbrt(static_cast<double>(count)) * 0.6)));
    const int across = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(count) / powers))));
    const int down = std::max(1, static_cast<int>(std::ceil(static_cast<double>(count) / (powers * across))));
    std::mt19937_64 rng(seed);
    const float cellX = 2.f * bounds.maxDx / static_cast<float>(across);
    const float cellY = (bounds.maxDy - bounds.minDy) / static_cast<float>(down);
    const float cellP = (powerMax - powerMin) / static_cast<float>(powers);
    for (int p = 0; p < powers; ++p)
        for (int y = 0; y < down; ++y)
            for (int x = 0; x < across; ++x) {
                Throw t;
                t.dx = -bounds.maxDx + cellX * (static_cast<float>(x) + uniform(rng, 0.f, 1.f));
                t.dy = bounds.minDy + cellY * (static_cast<float>(y) + uniform(rng, 0.f, 1.f));
                t.power = powerMin + cellP * (static_cast<float>(p) + uniform(rng, 0.f, 1.f));
                out.push_back(tidy(t, powerMin, powerMax, bounds));
            }
    // Every cell drew its numbers; dropping the surplus from a random place keeps the spread even.
    std::shuffle(out.begin(), out.end(), rng);
    out.resize(std::min(out.size(), static_cast<size_t>(count)));
    return out;
}

std::vector<Throw> jitterThrows(const Throw& centre, int count, float spread, std::uint64_t seed, float powerMin,
                                float powerMax, const DragBounds& bounds) {
    std::vector<Throw> out;
    std::mt19937_64 rng(seed);
    const float rx = spread * 2.f * bounds.maxDx;
    const float ry = spread * (bounds.maxDy - bounds.minDy);
    const float rp = spread * (powerMax - powerMin);
    for (int i = 0; i < count; ++i) {
        Throw t;
        t.dx = centre.dx + uniform(rng, -rx, rx);
        t.dy = centre.dy + uniform(rng, -ry, ry);
        t.power = centre.power + uniform(rng, -rp, rp);
        out.push_back(tidy(t, powerMin, powerMax, bounds));
    }
    return out;
}

std::optional<Throw> aimAt(engine::Vector3 from, engine::Vector3 to, float powerMin, float powerMax, const DragBounds& bounds,
                           float speedScale, float turnDegrees) {
    const engine::Vector2 ground{to.x - from.x, to.z - from.z};
    const float distance = std::sqrt(ground.x * ground.x + ground.y * ground.y);
    const float rise = to.y - from.y;
    // With a climb of half the ground speed s, the height after a distance D is D/2 - g D^2 / (2 s^2).
    if (distance < 0.05f || distance <= 2.f * rise) return std::nullopt;
    const float g = -engine::kGravity.y;
    const float speed = std::sqrt(g * distance * distance / (distance - 2.f * rise)) * speedScale;
    const float turn = turnDegrees * 3.14159265f / 180.f;
    const engine::Vector2 heading = ground / distance;
    // Turning right (clockwise seen from above, toward +x from +z) in the left-handed frame.
    const engine::Vector2 turned{heading.x * std::cos(turn) + heading.y * std::sin(turn), -heading.x * std::sin(turn) + heading.y * std::cos(turn)};
    const float vx = turned.x * speed, vz = turned.y * speed;
    if (vz <= 0.f) return std::nullopt;  // a pull never throws backwards
    // The launch is (-P dx/W, ., -P dy/H): the smallest power keeps the pull long, for the finest aim.
    const float needed = std::max({powerMin, std::abs(vx) * kBotScreenWidth / bounds.maxDx, vz * kBotScreenHeight / -bounds.minDy});
    if (needed > powerMax) return std::nullopt;
    Throw t;
    t.power = std::min(powerMax, std::ceil(needed / 0.25f) * 0.25f);
    t.dx = std::round(-vx * kBotScreenWidth / t.power);
    t.dy = std::round(-vz * kBotScreenHeight / t.power);
    if (t.dy > bounds.maxDy || std::abs(t.dx) > bounds.maxDx || t.dy < bounds.minDy) return std::nullopt;
    return t;
}

std::vector<Throw> aimedThrows(engine::Vector3 from, engine::Vector3 to, int count, float spread, std::uint64_t seed,
                               float powerMin, float powerMax, const DragBounds& bounds) {
    std::vector<Throw> out;
    std::mt19937_64 rng(seed);
    for (int i = 0; i < count; ++i) {
        const float scale = i == 0 ? 1.f : 1.f + uniform(rng, -spread, spread);
        const float turn = i == 0 ? 0.f : uniform(rng, -spread, spread) * 20.f;
        if (const std::optional<Throw> t = aimAt(from, to, powerMin, powerMax, bounds, scale, turn)) out.push_back(*t);
    }
    return out;
}

namespace {

// Whether the segment a..b meets the box (slab test).
bool segmentMeetsBox(engine::Vector3 a, engine::Vector3 b, const Box& box) {
    float t0 = 0.f, t1 = 1.f;
    const engine::Vector3 d = b - a;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (a[axis] < box.min[axis] || a[axis] > box.max[axis]) return false;
            continue;
        }
        float near = (box.min[axis] - a[axis]) / d[axis];
        float far = (box.max[axis] - a[axis]) / d[axis];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

bool pathReaches(engine::Vector3 from, engine::Vector3 velocity, const std::vector<Box>& boxes, float drag) {
    // A box around the thrower's own spot would take every throw: those do not count.
    std::vector<Box> around;
    for (const Box& b : boxes)
        if (glm::any(glm::lessThan(from, b.min)) || glm::any(glm::greaterThan(from, b.max))) around.push_back(b);
    if (around.empty()) return false;
    Box all = around.front();
    float lowest = all.min.y;
    for (const Box& b : around) {
        all.min = glm::min(all.min, b.min);
        all.max = glm::max(all.max, b.max);
        lowest = std::min(lowest, b.min.y);
    }
    constexpr float kStep = 0.02f;
    constexpr int kMaxSteps = 3000;  // a minute of flight
    const float slow = 1.f / (1.f + std::max(0.f, drag) * kStep);
    engine::Vector3 p = from, v = velocity;
    for (int i = 0; i < kMaxSteps && p.y >= lowest; ++i) {
        v = (v + engine::kGravity * kStep) * slow;
        const engine::Vector3 next = p + v * kStep;
        if (segmentMeetsBox(p, next, all))
            for (const Box& b : around)
                if (segmentMeetsBox(p, next, b)) return true;
        p = next;
    }
    return false;
}

}  // namespace Quorvik::app
