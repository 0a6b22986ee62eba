// A figure that winds up on every press of the primary pointer and strikes on its release, whatever the
// game is doing.
#pragma once

#include "engine/anim/Anim.hpp"
#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class Stickman : public engine::Component {
public:
    engine::Ref<engine::Animator> Animator;

    void awake() override;
    void update() override;

    static void describe(engine::Describe<Stickman>& d) { d.field("Animator", &Stickman::Animator); }
};

}  // namespace Quorvik
