#include "game/hand/CustomHand.hpp"

#include "game/core/SceneData.hpp"
#include "game/hand/CustomFinger.hpp"

namespace Quorvik {

void CustomHand::describe(engine::Describe<CustomHand>& d) {
    d.field("fingers", &CustomHand::fingers).field("gripOffset", &CustomHand::gripOffset);
}

void CustomHand::onEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    // A frame later the level has published its SceneData; the last hand to get there is the level's.
    startRoutine(engine::Wait::frame(), [this] {
        if (SceneData* scene = engine::services().get<SceneData>()) scene->Hand = this;
    });
}

void CustomHand::update() {
    for (const engine::Ref<CustomFinger>& finger : fingers)
        if (finger) finger->SetFingerBend(gripOffset);
}

}  // namespace Quorvik
