// Shows how many of the lane's pins are down, and traces the count as the bowling game's score.
// A pin is down once it leans more than 45 degrees from upright or has fallen off the lane, and stays
// counted (however it rolls about) until it stands upright at its place again, as ResetPins leaves it.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "game/minigames/BowlingManager.hpp"

#include <optional>
#include <vector>

namespace Quorvik {

class PinCounter : public engine::Component {
public:
    engine::Ref<Quorvik::BowlingManager> Manager;
    engine::Ref<engine::SceneObject> Label;  // "Pins down: N"

    static bool IsDown(const engine::Transform& pin, float standingHeight);
    // Counts this frame's fallen pins in.
    int PinsDown();

    void lateUpdate() override;
    static void describe(engine::Describe<PinCounter>& d);

private:
    std::optional<int> _shown;
    std::vector<bool> _down;
};

}  // namespace Quorvik
