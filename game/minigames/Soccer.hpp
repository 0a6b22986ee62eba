// The soccer game's controller, on the main camera's object: balls swiped from the spawn point at the
// scoring targets on the goal wall (see Target), 60 seconds a match.
#pragma once

#include "game/minigames/MatchController.hpp"

namespace Quorvik {

class Soccer : public MatchController<Soccer> {
public:
    static constexpr const char* kName = "Soccer";
    static constexpr const char* kTraceName = "soccer";
    static constexpr const char* kBestKey = "Best(soccer)";

    engine::Ref<engine::SceneObject> soccerBall;  // the ball template

    const engine::SceneObject* BallTemplate() const { return soccerBall.get(); }
    static void describe(engine::Describe<Soccer>& d);
};

}  // namespace Quorvik
