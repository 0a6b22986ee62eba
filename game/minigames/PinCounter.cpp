/*
 * Every frame, after the updates, PinsDown refreshes one remembered flag per pin from the
 * manager's pin list and counts the flags that are set. The label and the trace are touched just
 * when that count changes.
 */
#include "game/minigames/PinCounter.hpp"

#include "game/minigames/MatchLabels.hpp"

#include <cmath>

namespace Quorvik {

void PinCounter::describe(engine::Describe<PinCounter>& d) { d.field("Manager", &PinCounter::Manager).field("Label", &PinCounter::Label); }

bool PinCounter::IsDown(const engine::Transform& pin, float standingHeight) {
    // The dot product of two unit vectors is the cosine of the lean: the limit is about 0.707, so
    // a pin leaning 60 degrees gives 0.5 and is down.
    static const float kUpright = std::cos(glm::radians(45.f));
    if (pin.position().y < standingHeight - 0.5f) return true;  // off the end or over the side
    return glm::dot(pin.up(), engine::kUp) < kUpright;
}

int PinCounter::PinsDown() {
    if (!Manager) return 0;
    const auto& pins = Manager->pins;
    const std::vector<engine::Vector3> places =
        BowlingManager::PinPositions(static_cast<int>(pins.size()), Manager->pinCenter, Manager->pinSpaceX, Manager->pinSpaceZ);
    // Resizing keeps the flags already set; added pins start as standing.
    _down.resize(pins.size(), false);
    int down = 0;
    for (size_t k = 0; k < pins.size(); ++k) {
        const engine::SceneObject* pin = pins[k].get();
        if (!pin) continue;
        const engine::Transform& t = pin->transform();
        if (IsDown(t, Manager->pinCenter.y)) _down[k] = true;
        else if (glm::distance(t.position(), places[k]) < 0.02f && glm::dot(t.up(), engine::kUp) > 0.999f) _down[k] = false;
        if (_down[k]) ++down;
    }
    return down;
}

void PinCounter::lateUpdate() {
    const int down = PinsDown();
    if (_shown && *_shown == down) return;
    _shown = down;
    SetLabel(Label.get(), "Pins down: " + std::to_string(down));
    TraceMatch("bowling", MatchState::Playing, down);
}

}  // namespace Quorvik
