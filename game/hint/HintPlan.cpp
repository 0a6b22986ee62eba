#include "game/hint/HintPlan.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Quorvik {
namespace {

std::string PowerText(double power) {
    std::ostringstream out;
    out << power;
    return out.str();
}

// The UI dispatcher's side of one frame: the drag callbacks its pointer events make, in order.
enum class Tap { BeginDrag, Drag, EndDrag };
struct FrameTap {
    Tap Type;
    engine::Vector2 Press{0.f};
    long PressFrame = 0;
};

}  // namespace

std::optional<HintPlan> ReadHintPlan(const Script& script, float dragThreshold, const HintPowerRange& range,
                                     const std::string& fileName, std::string& error) {
    HintPlan plan;
    // What the dispatcher knows of the press under way.
    bool pressing = false;
    bool dragging = false;
    engine::Vector2 press{0.f};
    long pressFrame = 0;
    // What the game's aim knows: the pointer, the power the next movement is measured with and the
    // event that set it, the throw being dragged.
    engine::Vector2 pointer{0.f};
    float power = range.Start;
    std::optional<size_t> powerEvent;
    std::optional<HintThrow> dragged;
    std::optional<size_t> draggedPowerEvent;

    const auto bad = [&](const std::string& path, const std::string& what) {
        error = fileName + ": " + path + ": " + what;
        return std::nullopt;
    };

    for (size_t i = 0; i < script.events.size();) {
        const long frame = script.events[i].frame;
        std::vector<FrameTap> taps;
        float nextPower = power;
        std::optional<size_t> nextPowerEvent = powerEvent;
        for (; i < script.events.size() && script.events[i].frame == frame; ++i) {
            const ScriptEvent& e = script.events[i];
            if (e.kind == ScriptEvent::Kind::Call) {
                if (e.action != "ChangePower" || !e.value) continue;
                nextPower = static_cast<float>(*e.value);
                nextPowerEvent = i;
                continue;
            }
            if (e.kind != ScriptEvent::Kind::Pointer) continue;
            pointer = e.position;
            if (e.action == "down") {
                // A second press without a release ends the first one (a drag ends as a release would).
                if (pressing && dragging) taps.push_back({Tap::EndDrag});
                pressing = true;
                dragging = false;
                press = e.position;
                pressFrame = frame;
            } else if (e.action == "move") {
                if (!pressing) continue;
                if (!dragging) {
                    const engine::Vector2 d = e.position - press;
                    if (glm::dot(d, d) < dragThreshold * dragThreshold) continue;
                    dragging = true;
                    taps.push_back({Tap::BeginDrag, press, pressFrame});
                }
                taps.push_back({Tap::Drag});
            } else if (e.action == "up") {
                if (pressing && dragging) taps.push_back({Tap::EndDrag});
                pressing = false;
                dragging = false;
            }
        }
        // The game reads the frame's callbacks in one run, all at the pointer where the frame left it,
        // before the frame's power change is applied.
        for (const FrameTap& tap : taps) {
            switch (tap.Type) {
                case Tap::BeginDrag:
                    dragged = HintThrow{tap.Press, {pointer}, power, tap.PressFrame};
                    draggedPowerEvent = powerEvent;
                    break;
                case Tap::Drag:
                    if (!dragged) break;
                    if (dragged->Pull.back() != pointer) dragged->Pull.push_back(pointer);
                    dragged->Power = power;
                    draggedPowerEvent = powerEvent;
                    break;
                case Tap::EndDrag:
                    if (!dragged) break;
                    if (!(dragged->Power >= range.Min && dragged->Power <= range.Max)) {
                        const std::string where = draggedPowerEvent ? "events[" + std::to_string(*draggedPowerEvent) + "].value" : "events";
                        return bad(where, "throw " + std::to_string(plan.Throws.size() + 1) + " has the power " + PowerText(dragged->Power) +
                                              ", beyond what the slider can be set to (" + PowerText(range.Min) + " to " +
                                              PowerText(range.Max) + ")");
                    }
                    plan.Throws.push_back(std::move(*dragged));
                    dragged.reset();
                    break;
            }
        }
        power = nextPower;
        powerEvent = nextPowerEvent;
    }
    if (plan.Throws.empty()) return bad("events", "no throw in the plan (a press, a drag and a release)");
    return plan;
}

std::size_t HintThrowIndex(std::size_t thrown, std::size_t throws) {
    return throws == 0 ? 0 : std::min(thrown, throws - 1);
}

Aim HintAim(const HintThrow& t) {
    // As the game measures each movement: a finger above the start takes the start up with it.
    engine::Vector2 start = t.DragStart();
    Aim aim{start, engine::Vector3{0.f}, engine::Vector3{0.f}};
    for (const engine::Vector2& p : t.Pull) {
        aim = AimFromDrag(start, p, PlanScreen(), t.Power);
        start = aim.Start;
    }
    return aim;
}

namespace {
// The path press → pull points, and the distance along it to each point.
struct Path {
    std::vector<engine::Vector2> Points;
    std::vector<float> At;
};

Path PathOf(const HintThrow& t) {
    Path path;
    path.Points.reserve(t.Pull.size() + 1);
    path.Points.push_back(t.Press);
    path.Points.insert(path.Points.end(), t.Pull.begin(), t.Pull.end());
    path.At.push_back(0.f);
    for (size_t i = 1; i < path.Points.size(); ++i)
        path.At.push_back(path.At.back() + glm::length(path.Points[i] - path.Points[i - 1]));
    return path;
}

// The segment holding `distance`: the index of its far end (1..n-1), or n when past the end.
size_t SegmentAt(const Path& path, float distance) {
    size_t k = 1;
    while (k < path.Points.size() && path.At[k] < distance) ++k;
    return k;
}
}  // namespace

float HintPathLength(const HintThrow& t) { return PathOf(t).At.back(); }

engine::Vector2 HintPathPoint(const HintThrow& t, float distance) {
    const Path path = PathOf(t);
    if (distance <= 0.f) return path.Points.front();
    const size_t k = SegmentAt(path, distance);
    if (k >= path.Points.size()) return path.Points.back();
    const float length = path.At[k] - path.At[k - 1];
    const float f = length > 0.f ? (distance - path.At[k - 1]) / length : 1.f;
    return path.Points[k - 1] + (path.Points[k] - path.Points[k - 1]) * f;
}

HintPose HintPoseAt(const HintThrow& t, float progress) {
    HintPose pose;
    if (!(progress < 1.f)) {
        pose.Finger = t.Release();
        pose.Travelled = HintPathLength(t);
        pose.Aim = HintAim(t);
        return pose;
    }
    const Path path = PathOf(t);
    pose.Travelled = std::max(progress, 0.f) * path.At.back();
    pose.Finger = HintPathPoint(t, pose.Travelled);
    // The drag begins at the first pull point (path point 1).
    if (pose.Travelled < path.At[1]) return pose;
    engine::Vector2 start = t.DragStart();
    for (size_t j = 1; j < path.Points.size() && path.At[j] <= pose.Travelled; ++j)
        start = AimFromDrag(start, path.Points[j], PlanScreen(), t.Power).Start;
    pose.Aim = AimFromDrag(start, pose.Finger, PlanScreen(), t.Power);
    return pose;
}

engine::Vector2 PlanToScreen(engine::Vector2 planPoint, engine::Vector2 screenSize) {
    return {planPoint.x * screenSize.x / kPlanScreenWidth, planPoint.y * screenSize.y / kPlanScreenHeight};
}

}  // namespace Quorvik
