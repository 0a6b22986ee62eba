/*
 * Registers both effect lists with the engine under their field names.
 */
#include "game/effects/Pool.hpp"

#include "engine/render/SceneRender.hpp"

namespace Quorvik {

void Pool::describe(engine::Describe<Pool>& d) { d.field("CollisionFX", &Pool::CollisionFX).field("DestroyFX", &Pool::DestroyFX); }

}  // namespace Quorvik
