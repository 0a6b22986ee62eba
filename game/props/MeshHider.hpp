// Hides its object's mesh at creation; its colliders and behaviours stay (invisible walls, hit zones).
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class MeshHider : public engine::Component {
public:
    void awake() override;
};

}  // namespace Quorvik
