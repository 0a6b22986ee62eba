// Holds a world label at its authored font size (text copied in from elsewhere keeps the look).
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class TMPSizeProtector : public engine::Component {
public:
    void onEnable() override;

    static void describe(engine::Describe<TMPSizeProtector>& d) { d.field("size", &TMPSizeProtector::size); }

private:
    float size = 0.5f;
    bool _applied = false;
};

}  // namespace Quorvik
