// The boot scene's only component: it sends the player straight into the saved level.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

struct StaticData;

class Boot : public engine::Component {
public:
    Quorvik::StaticData* StaticData = nullptr;

    void awake() override;
    static void describe(engine::Describe<Boot>& d);
};

// Wipes every stored setting when its flag is set in the scene.
class DestroyStoredSettings : public engine::Component {
public:
    bool destroyStoredSettings = false;

    void onEnable() override;
    static void describe(engine::Describe<DestroyStoredSettings>& d);

private:
    bool _done = false;  // only the first enabling counts
};

}  // namespace Quorvik
