// A button of the level list that opens a mini-game scene.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <string>

namespace Quorvik {

class MiniGameLink : public engine::Component {
public:
    std::string Scene;  // "Basketball", "Soccer", "Bowling"

    void awake() override;
    void onDestroy() override;
    static void describe(engine::Describe<MiniGameLink>& d);

private:
    int _listener = 0;
};

}  // namespace Quorvik
