/*
 * Shows a number on a label and removes the label's object after a set time.
 */
#include "game/ball/TrickEffect.hpp"

#include "engine/render/SceneRender.hpp"

#include <string>

namespace Quorvik {

void TrickEffect::describe(engine::Describe<TrickEffect>& d) {
    d.field("Label", &TrickEffect::Label).field("AutoDestroyTime", &TrickEffect::AutoDestroyTime);
}

void TrickEffect::start() {
    // The wait is fixed here; changing AutoDestroyTime later does not move the removal.
    startRoutine(engine::Wait::forSeconds(AutoDestroyTime), [this] { engine::scenes().destroy(object()); });
}

void TrickEffect::SetNumber(int n) {
    if (!Label) return;
    // With no main camera the label keeps its rotation but still gets its text.
    if (const engine::Camera* camera = engine::Camera::main()) Label->transform().setRotation(camera->transform().rotation());
    Label->setText("x" + std::to_string(n));
}

}  // namespace Quorvik
