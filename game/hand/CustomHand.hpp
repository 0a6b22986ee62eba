// The first-person hand: it registers itself as the level's hand and bends all its fingers by its
// grip value every frame (0 open, 1 closed), which the throw animation drives.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace Quorvik {

class CustomFinger;

class CustomHand : public engine::Component {
public:
    std::vector<engine::Ref<CustomFinger>> fingers;
    float gripOffset = 0.1f;

    void onEnable() override;
    void update() override;

    static void describe(engine::Describe<CustomHand>& d);

private:
    bool _enabledOnce = false;
};

}  // namespace Quorvik
