#include "game/input/Mark.hpp"

#include "engine/render/SceneRender.hpp"

namespace Quorvik {

void Mark::describe(engine::Describe<Mark>& d) { d.field("View", &Mark::View).field("MeshRenderers", &Mark::MeshRenderers); }

}  // namespace Quorvik
