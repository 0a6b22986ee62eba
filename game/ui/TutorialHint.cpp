/*
 * Counts each frame-to-frame change of the knob from active to inactive, and deactivates its own
 * object once that count reaches the scene's limit.
 */
#include "game/ui/TutorialHint.hpp"

#include "game/core/SceneData.hpp"

namespace Quorvik {

void TutorialHint::describe(engine::Describe<TutorialHint>& d) { d.field("Knob", &TutorialHint::Knob); }

namespace {
int ThrowsToTeach() {
    const SceneData* scene = engine::services().get<SceneData>();
    return scene ? scene->TutorialThrows : 1;
}
}  // namespace

void TutorialHint::onEnable() {
    if (_throws >= ThrowsToTeach()) object().setActive(false);
}

void TutorialHint::update() {
    const bool aiming = Knob && Knob->activeInHierarchy();
    if (_aiming && !aiming) ++_throws;
    // Updated only after the comparison, so one release adds one throw; with no Knob set, nothing
    // is ever counted.
    _aiming = aiming;
    if (_throws >= ThrowsToTeach()) object().setActive(false);
}

}  // namespace Quorvik
