// Marks a chair of a level; no rule reads its link.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "game/ball/TargetRigidbody.hpp"

namespace Quorvik {

class WoodenChair : public engine::Component {
public:
    engine::Ref<TargetRigidbody> NextTargetCollider;

    static void describe(engine::Describe<WoodenChair>& d) { d.field("NextTargetCollider", &WoodenChair::NextTargetCollider); }
};

}  // namespace Quorvik
