// Wires a button of a mini-game scene to one of the mini-games' operations by name (see MiniGameCalls.hpp).
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <string>

namespace Quorvik {

class MiniGameButton : public engine::Component {
public:
    std::string Operation;

    void awake() override;
    void onDestroy() override;
    static void describe(engine::Describe<MiniGameButton>& d);

private:
    int _listener = 0;
};

}  // namespace Quorvik
