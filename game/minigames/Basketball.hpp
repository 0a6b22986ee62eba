// The basketball game's controller, on the main camera's object: balls flicked from the spawn point at a
// hoop, two points for each ball that drops through it (see Basket), 60 seconds a match.
#pragma once

#include "game/minigames/MatchController.hpp"

namespace Quorvik {

class Basketball : public MatchController<Basketball> {
public:
    static constexpr const char* kName = "Basketball";
    static constexpr const char* kTraceName = "basketball";
    static constexpr const char* kBestKey = "Best(basketball)";

    engine::Ref<engine::SceneObject> ball;  // the ball template

    const engine::SceneObject* BallTemplate() const { return ball.get(); }
    static void describe(engine::Describe<Basketball>& d);
};

}  // namespace Quorvik
