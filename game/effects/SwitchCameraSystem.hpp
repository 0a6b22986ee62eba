// Changes the live view between the level's virtual cameras. Whoever wants another view creates an
// event entity carrying SwitchCameraEvent; this system lowers every active virtual camera to the base
// priority 0, raises the requested one to 1 and, if asked, points it at a new target. The camera brain
// then makes the highest-priority camera live and blends to it by that camera's own settings.
//
// It takes none of the shared records, and the level pipeline does not run it: a group that wants camera
// switching adds it.
#pragma once

#include "engine/ecs/Ecs.hpp"
#include "game/core/Components.hpp"

namespace Quorvik {

class SwitchCameraSystem : public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<SwitchCameraEvent>> _filter{this};
};

}  // namespace Quorvik
