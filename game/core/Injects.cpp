/*
 * Hands a system its shared records and the world, all through the one injector it is given.
 */
#include "game/core/Injects.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void Injects::inject(engine::ecs::Injector& in) {
    in.fill(Static);
    in.fill(Runtime);
    in.fill(Scene);
    World = &in.world();
    in.fill(UI);
}

}  // namespace Quorvik
