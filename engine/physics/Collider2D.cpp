/*
 * Computes world-aligned boxes from position, offset, size and lossy scale, and tests pairs of
 * them for overlap. Nothing is cached, so each call reads the current transform; enabling and
 * disabling add and remove the collider in the 2D physics.
 */
#include "engine/physics/Collider2D.hpp"

#include "engine/physics/Physics2D.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <algorithm>

namespace engine {

Vector2 Collider2D::worldMin() const {
    const Vector3 p = transform().position();
    const Vector3 s = transform().lossyScale();
    // The absolute value keeps min below max under a mirrored scale: size 2 at scale -3 gives half
    // 3.
    const Vector2 half = glm::abs(size * Vector2{s.x, s.y}) * 0.5f;
    return Vector2{p.x, p.y} + offset * Vector2{s.x, s.y} - half;
}

Vector2 Collider2D::worldMax() const {
    const Vector3 p = transform().position();
    const Vector3 s = transform().lossyScale();
    const Vector2 half = glm::abs(size * Vector2{s.x, s.y}) * 0.5f;
    return Vector2{p.x, p.y} + offset * Vector2{s.x, s.y} + half;
}

bool Collider2D::overlaps(const Collider2D& other) const {
    const Vector2 aMin = worldMin(), aMax = worldMax(), bMin = other.worldMin(), bMax = other.worldMax();
    // Inclusive comparisons: boxes that only share an edge overlap.
    return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y;
}

void Collider2D::onEnable() { physics2d().add(*this); }
void Collider2D::onDisable() { physics2d().remove(*this); }
void Collider2D::onDestroy() { physics2d().remove(*this); }

}  // namespace engine
