// Sphere casts: the first collider a moving sphere meets, for callers that must know what a ball of a
// given size will touch (a thin ray along its centre misses what its side grazes).
#include "engine/physics/BodyRecord.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/Transform.hpp"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMaxSweepDistance = 1e5f;

// The closest hit among the colliders the layer mask and the trigger choice let through; a collider
// switched off by a callback since the last step is not met.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    std::uint32_t layerMask = kAllLayers;
    bool hitTriggers = true;
    const Transform* ignoring = nullptr;
    Collider* collider = nullptr;
    btVector3 point{0.f, 0.f, 0.f};
    btVector3 normal{0.f, 0.f, 0.f};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const detail::BodyRecord* r = detail::recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return r && (hitTriggers || !r->isTrigger);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace) override {
        if (hit.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const detail::BodyRecord* r = detail::recordOf(hit.m_hitCollisionObject);
        Collider* c = r ? r->colliderAt(hit.m_localShapeInfo ? hit.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        if (!c || c->isDestroyed() || !physics().world().isSimulated(*c) || !((layerMask >> c->object().layer) & 1u))
            return m_closestHitFraction;
        if (ignoring && (&c->transform() == ignoring || c->transform().isChildOf(*ignoring))) return m_closestHitFraction;
        m_closestHitFraction = hit.m_hitFraction;
        collider = c;
        point = hit.m_hitPointLocal;  // a sweep reports its point in world space already
        normal = normalInWorldSpace ? hit.m_hitNormalLocal
                                    : hit.m_hitCollisionObject->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
        return hit.m_hitFraction;
    }
};

}  // namespace

std::optional<RaycastHit> Physics::sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                              std::uint32_t layerMask, bool hitTriggers, const Transform* ignoring) {
    if (!isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance) || !std::isfinite(radius)) {
        log("physics: sphere cast from " + toString(origin) + " along " + toString(direction) + " refused (not finite)");
        return std::nullopt;
    }
    const float length = glm::length(direction);
    if (length <= 0.f || !(maxDistance > 0.f) || radius < 0.f) return std::nullopt;
    world_->syncTransforms();
    const float distance = std::min(maxDistance, kMaxSweepDistance);
    const Vector3 to = origin + direction / length * distance;

    btSphereShape sphere(radius);
    btTransform start = btTransform::getIdentity();
    btTransform end = btTransform::getIdentity();
    start.setOrigin(detail::toBt(origin));
    end.setOrigin(detail::toBt(to));
    ClosestSweep closest;
    closest.layerMask = layerMask;
    closest.hitTriggers = hitTriggers;
    closest.ignoring = ignoring;
    world_->bullet().convexSweepTest(&sphere, start, end, closest);
    if (!closest.collider) return std::nullopt;

    RaycastHit hit;
    hit.collider = closest.collider;
    hit.distance = closest.m_closestHitFraction * distance;
    hit.point = detail::toEngine(closest.point);
    hit.normal = closest.normal.length2() > 0.f ? detail::toEngine(closest.normal.normalized()) : -direction / length;
    return hit;
}

}  // namespace engine
