// Keeps its object turned the way the main camera looks (labels that stay readable).
#pragma once

#include "engine/render/SceneRender.hpp"
#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class LookAtCamera : public engine::Component {
public:
    void onEnable() override;
    void update() override;

private:
    engine::Ref<engine::Camera> targetCamera;
    bool _found = false;
};

}  // namespace Quorvik
