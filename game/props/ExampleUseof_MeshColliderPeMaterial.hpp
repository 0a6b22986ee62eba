// Logs the name of whatever the pointer presses on in the 3D scene (a ray from the main camera).
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <optional>

namespace Quorvik {

class ExampleUseof_MeshColliderPeMaterial : public engine::Component {
public:
    void update() override;

    // The world ray from the main camera through a screen point (pixels, origin bottom-left), or nothing
    // without a camera.
    struct Ray {
        engine::Vector3 origin{0.f};
        engine::Vector3 direction{0.f, 0.f, 1.f};
    };
    static std::optional<Ray> ScreenRay(engine::Vector2 screenPoint);
};

}  // namespace Quorvik
