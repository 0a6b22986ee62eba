#include "engine/platform/GameLoop.hpp"

#include "engine/anim/Tween.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/pointer/Pointer.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "engine/ui/Ui.hpp"

namespace engine {

void GameLoop::frame(double realSeconds) {
    // 1. Platform events reach the widgets' pointer callbacks, then the 3D colliders under the pointer.
    EventSystem::processInput();
    ColliderPointer::processInput();

    // 2. Time.
    const int fixedSteps = time().beginFrame(realSeconds);

    // Components woken since the last frame start before anything else of theirs runs.
    scenes().runStarts();

    // 3. Fixed steps.
    for (int i = 0; i < fixedSteps; ++i) {
        time().beginFixedStep();
        scenes().fixedUpdate();
        physics().step();
        physics().dispatchContacts();
        physics2d().step();
        time().endFixedStep();
    }

    // 4. Per-frame callbacks.
    scenes().update();

    // 5. Routines, tweens, late callbacks.
    scenes().runRoutines();
    tweens().update(time().deltaTime());
    scenes().lateUpdate();

    // 6. Destruction and scene loads.
    scenes().flushDestroyed();
    scenes().applyPendingLoad();

    // 7. Render.
    if (render_) render_();
}

}  // namespace engine
