// A helper of the hand's demo scene: every frame it lists the XR input devices in the log.
#pragma once

#include "engine/platform/Platform.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace Quorvik {

class DemoSceneHelper : public engine::Component {
public:
    std::vector<engine::XrInputDevice> devices;

    void update() override;
};

}  // namespace Quorvik
