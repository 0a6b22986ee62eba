#include "game/props/ExampleUseof_MeshColliderPeMaterial.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/SceneRender.hpp"

#include <cmath>

namespace Quorvik {
namespace {

// Ray casts leave out layer 2 ("Ignore Raycast") unless asked, as scene authors expect.
constexpr std::uint32_t kDefaultRaycastLayers = engine::kAllLayers & ~(1u << 2);

}  // namespace

std::optional<ExampleUseof_MeshColliderPeMaterial::Ray> ExampleUseof_MeshColliderPeMaterial::ScreenRay(engine::Vector2 screenPoint) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    const engine::Vector2 size = engine::input().screenSize();
    if (size.x <= 0.f || size.y <= 0.f) return std::nullopt;
    // The vertical field of view, the screen's aspect, and the point in -1..1 on both axes.
    const float tanHalf = std::tan(camera->fieldOfView * 0.5f * engine::kDegToRad);
    const float x = (2.f * screenPoint.x / size.x - 1.f) * tanHalf * (size.x / size.y);
    const float y = (2.f * screenPoint.y / size.y - 1.f) * tanHalf;
    const engine::Transform& t = camera->transform();
    Ray ray;
    ray.direction = glm::normalize(t.rotation() * engine::Vector3{x, y, 1.f});
    ray.origin = t.position() + ray.direction * camera->nearClip;
    return ray;
}

void ExampleUseof_MeshColliderPeMaterial::update() {
    if (!engine::input().wasPointerPressed()) return;
    // Where the press was, even when the pointer moved on within the frame.
    engine::Vector2 at = engine::input().pointerPosition();
    for (const engine::PointerEvent& e : engine::input().pointerEvents())
        if (e.type == engine::PointerEvent::Type::Down) {
            at = e.position;
            break;
        }
    const std::optional<Ray> ray = ScreenRay(at);
    if (!ray) return;
    if (const auto hit = engine::physics().raycast(ray->origin, ray->direction, std::numeric_limits<float>::infinity(),
                                                   kDefaultRaycastLayers))
        engine::log(hit->collider->object().name);
}

}  // namespace Quorvik
