// A floating 3D label over a ball: the hop counter ("x3"), or the no-jumps notice of a hoop. Made from
// a template, it removes itself after AutoDestroyTime seconds of game time.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace engine {
class TextLabel;
}

namespace Quorvik {

class TrickEffect : public engine::Component {
public:
    engine::Ref<engine::TextLabel> Label;
    float AutoDestroyTime = 1.f;  // game seconds

    void start() override;
    // Turns the label to face as the main camera does now (once; it does not follow), then shows "x{n}".
    void SetNumber(int n);

    static void describe(engine::Describe<TrickEffect>& d);
};

}  // namespace Quorvik
