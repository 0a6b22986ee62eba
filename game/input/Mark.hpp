// The landing marker of the arc preview: shown where the predicted flight meets a surface, tinted
// green over a chair or a slope and red elsewhere.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace Quorvik {

class Mark : public engine::Component {
public:
    engine::Ref<engine::SceneObject> View;                         // shown while the arc hits something
    std::vector<engine::Ref<engine::MeshRenderer>> MeshRenderers;  // tinted with the arc's colour

    static void describe(engine::Describe<Mark>& d);
};

}  // namespace Quorvik
