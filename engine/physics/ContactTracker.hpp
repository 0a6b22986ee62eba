// Contact begin/continue/end from Bullet's contact manifolds, and the callbacks that tell the scene
// (inside the physics folder only; the rules are in Physics.hpp).
//
// After each step, collect() reads every manifold once: a pair of colliders touches when one of its
// points has a distance of zero or less or carried an impulse. Touching pairs are kept in a flat hash
// map keyed by the two colliders' ids; a pair seen for the first time begins (Enter), one seen again
// continues (Stay), one not seen this step ends (Exit). Everything a callback needs is copied out of
// Bullet before the first call, so callbacks may change the world freely.
#pragma once

#include "engine/physics/Collision.hpp"
#include "engine/physics/PairTable.hpp"

#include <cstdint>
#include <span>
#include <vector>

class btDispatcher;
class btPersistentManifold;

namespace engine {
class Collider;
class Component;
class SceneObject;
}  // namespace engine

namespace engine::detail {

class ContactTracker {
public:
    // A fast body's collider and a trigger its sweep crossed during the step.
    struct SweptPair {
        Collider* body;
        Collider* trigger;
    };

    // Reads the step's manifolds (and the triggers fast bodies passed through) into this step's events.
    void collect(btDispatcher& dispatcher, std::span<const SweptPair> swept = {});
    // Calls the callbacks: exits of colliders that left since the last dispatch, the step's events,
    // then exits of colliders that left during these callbacks.
    void dispatch();
    // A collider left the simulation: its contacts end now; the exits are queued (or dropped).
    void colliderLeft(Collider& collider, bool queueExits = true);
    // A collider is about to be freed: queued exits naming it go out now (or are dropped, in teardown);
    // nothing refers to it afterwards.
    void colliderDestroyed(Collider& collider, bool deliverExits = true);
    void clear();

    size_t pairCount() const { return pairs_.size(); }
    bool dispatching() const { return dispatching_; }

private:
    enum class Kind : std::uint8_t { Enter, Stay, Exit };
    struct Pair {
        std::uint64_t key;
        Collider* a;  // the lower id
        Collider* b;
        std::uint32_t lastStep;
        std::uint32_t event;  // this step's event, while lastStep is this step
        bool trigger;
    };
    struct Event {
        Kind kind;
        bool trigger;
        Collider* a;
        Collider* b;
        std::uint32_t firstContact;
        std::uint32_t contactCount;
        Vector3 relativeVelocity;  // a's minus b's
    };
    struct Found {
        std::uint32_t event;
        const btPersistentManifold* manifold;
        bool flip;  // the manifold's first body is the pair's b
    };

    void touch(Collider* c0, Collider* c1, const btPersistentManifold* manifold);
    void removePair(size_t index);
    void deliver(const Event& event);
    void deliverSide(Collider& self, Collider& other, const Event& event, float sign);
    void callObject(SceneObject& object, const Event& event, Collider& other, const Collision* collision);
    void deliverLeftExits();

    PairTable table_;
    std::vector<Pair> pairs_;
    std::vector<Event> events_;
    std::vector<Found> found_;
    std::vector<ContactPoint> contacts_;
    std::vector<Event> leftExits_;
    std::vector<Event> leftBatch_;
    Collision collision_;  // reused for every call: its contact list keeps its storage
    std::uint32_t step_ = 0;
    bool collected_ = false;  // a step's events wait for dispatch
    bool dispatching_ = false;
};

}  // namespace engine::detail
