// Ray and sphere casts: the first collider a ray, or a moving sphere, meets. A sphere cast is for callers
// that must know what a ball of a given size will touch (a thin ray along its centre misses what its side
// grazes). Both go through one filter, so they meet the same colliders.
#include "engine/physics/BodyRecord.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/Transform.hpp"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

constexpr float kMaxCastDistance = 1e5f;

// What a cast may meet: the colliders the layer mask lets through, triggers only when asked, never one
// switched off by a callback since the last step, and nothing at or under the transform left out.
struct CastFilter {
    std::uint32_t layerMask = kAllLayers;
    bool hitTriggers = true;
    const Transform* ignoring = nullptr;

    bool mayMeet(const btBroadphaseProxy* proxy) const {
        const BodyRecord* r = recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return r && (hitTriggers || !r->isTrigger);
    }
    // The collider of a hit (a compound's part by its index: parts keep their own objects' layers), or
    // nothing when the filter leaves it out.
    Collider* colliderOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* part) const {
        const BodyRecord* r = recordOf(object);
        Collider* c = r ? r->colliderAt(part ? part->m_triangleIndex : -1) : nullptr;
        if (!c || c->isDestroyed() || !physics().world().isSimulated(*c) || !((layerMask >> c->object().layer) & 1u))
            return nullptr;
        if (ignoring && (&c->transform() == ignoring || c->transform().isChildOf(*ignoring))) return nullptr;
        return c;
    }
};

btVector3 worldNormal(const btVector3& normal, bool inWorldSpace, const btCollisionObject* object) {
    return inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    CastFilter filter;
    Collider* collider = nullptr;
    btVector3 normal{0.f, 0.f, 0.f};

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.mayMeet(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
        if (hit.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        Collider* c = filter.colliderOf(hit.m_collisionObject, hit.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = hit.m_hitFraction;
        m_collisionObject = hit.m_collisionObject;
        collider = c;
        normal = worldNormal(hit.m_hitNormalLocal, normalInWorldSpace, hit.m_collisionObject);
        return hit.m_hitFraction;
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    CastFilter filter;
    Collider* collider = nullptr;
    btVector3 point{0.f, 0.f, 0.f};
    btVector3 normal{0.f, 0.f, 0.f};

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.mayMeet(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace) override {
        if (hit.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        Collider* c = filter.colliderOf(hit.m_hitCollisionObject, hit.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = hit.m_hitFraction;
        collider = c;
        point = hit.m_hitPointLocal;  // a sweep reports its point in world space already
        normal = worldNormal(hit.m_hitNormalLocal, normalInWorldSpace, hit.m_hitCollisionObject);
        return hit.m_hitFraction;
    }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers) {
    if (!isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance)) {
        log("physics: raycast from " + toString(origin) + " along " + toString(direction) + " refused (not finite)");
        return std::nullopt;
    }
    const float length = glm::length(direction);
    if (length <= 0.f || !(maxDistance > 0.f)) return std::nullopt;
    syncTransforms();
    const float distance = std::min(maxDistance, kMaxCastDistance);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction / length * distance);

    ClosestRay closest;
    closest.filter = {layerMask, hitTriggers, nullptr};
    world_->rayTest(from, to, closest);
    if (!closest.collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = closest.collider;
    hit.distance = closest.m_closestHitFraction * distance;
    hit.point = toEngine(from.lerp(to, closest.m_closestHitFraction));
    hit.normal = closest.normal.length2() > 0.f ? toEngine(closest.normal.normalized()) : -direction / length;
    return hit;
}

}  // namespace engine::detail

namespace engine {

std::optional<RaycastHit> Physics::sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                              std::uint32_t layerMask, bool hitTriggers, const Transform* ignoring) {
    if (!isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance) || !std::isfinite(radius)) {
        log("physics: sphere cast from " + toString(origin) + " along " + toString(direction) + " refused (not finite)");
        return std::nullopt;
    }
    const float length = glm::length(direction);
    if (length <= 0.f || !(maxDistance > 0.f) || radius < 0.f) return std::nullopt;
    world_->syncTransforms();
    const float distance = std::min(maxDistance, detail::kMaxCastDistance);
    const Vector3 to = origin + direction / length * distance;

    btSphereShape sphere(radius);
    btTransform start = btTransform::getIdentity();
    btTransform end = btTransform::getIdentity();
    start.setOrigin(detail::toBt(origin));
    end.setOrigin(detail::toBt(to));
    detail::ClosestSweep closest;
    closest.filter = {layerMask, hitTriggers, ignoring};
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
