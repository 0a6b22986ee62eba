#include "game/effects/SwitchCameraSystem.hpp"

#include "engine/platform/Log.hpp"
#include "engine/render/VirtualCamera.hpp"

namespace Quorvik {

void SwitchCameraSystem::run() {
    for (engine::ecs::Entity event : _filter.iterate()) {
        const SwitchCameraEvent& request = event.get<SwitchCameraEvent>();
        engine::VirtualCamera* target = request.TargetCamera.get();
        if (!target) {
            // A request without a camera would lower every view and raise none: refused, priorities kept.
            engine::log("SwitchCameraSystem: a SwitchCameraEvent without a TargetCamera is ignored");
            event.destroy();
            continue;
        }
        // The search is made again for every event: cameras on inactive objects are skipped and keep
        // their priority, so a later event wins over an earlier one of the same run.
        for (engine::VirtualCamera* camera : engine::VirtualCamera::findAll()) camera->setPriority(0);
        target->setPriority(1);
        if (request.LookAt) target->setLookAt(request.LookAt);
        event.destroy();
    }
}

}  // namespace Quorvik
