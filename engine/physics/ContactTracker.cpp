#include "engine/physics/ContactTracker.hpp"

#include "engine/physics/BodyRecord.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/SceneObject.hpp"

#include <btBulletCollisionCommon.h>

namespace engine::detail {
namespace {

// The rule of this stack: a point touches at zero distance or less, or when the solver pushed on it
// (the first bounce of a ball happens on a point still a hair apart).
bool touches(const btManifoldPoint& point) { return point.getDistance() <= 0.f || point.getAppliedImpulse() > 0.f; }

bool simulated(const Collider* collider) { return collider && !collider->isDestroyed(); }

}  // namespace

// --- after the step ---------------------------------------------------------------------------------

void ContactTracker::collect(btDispatcher& dispatcher, std::span<const SweptPair> swept) {
    ++step_;
    events_.clear();
    found_.clear();
    contacts_.clear();

    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        int first = -1;
        for (int p = 0; p < points && first < 0; ++p)
            if (touches(manifold->getContactPoint(p))) first = p;
        if (first < 0) continue;

        const BodyRecord* r0 = recordOf(manifold->getBody0());
        const BodyRecord* r1 = recordOf(manifold->getBody1());
        if (!r0 || !r1) continue;
        const btManifoldPoint& point = manifold->getContactPoint(first);
        touch(r0->colliderAt(point.m_index0), r1->colliderAt(point.m_index1), manifold);
    }
    // Triggers a fast body passed through within the step touched it too, if only in passing.
    for (const SweptPair& s : swept) touch(s.body, s.trigger, nullptr);

    // Pairs not seen this step have ended.
    for (size_t i = 0; i < pairs_.size();) {
        const Pair& pair = pairs_[i];
        if (pair.lastStep == step_) {
            ++i;
            continue;
        }
        events_.push_back({Kind::Exit, pair.trigger, pair.a, pair.b, 0, 0, Vector3{0.f}});
        removePair(i);
    }

    // Contact points of the solid contacts, one range per event, normals as seen from the pair's a.
    for (const Found& f : found_) {
        Event& e = events_[f.event];
        if (e.trigger) continue;
        for (int p = 0; p < f.manifold->getNumContacts(); ++p)
            if (touches(f.manifold->getContactPoint(p))) ++e.contactCount;
    }
    std::uint32_t next = 0;
    for (Event& e : events_) {
        e.firstContact = next;
        next += e.contactCount;
        e.contactCount = 0;
    }
    contacts_.resize(next);
    for (const Found& f : found_) {
        Event& e = events_[f.event];
        if (e.trigger) continue;
        for (int p = 0; p < f.manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = f.manifold->getContactPoint(p);
            if (!touches(pt)) continue;
            ContactPoint& c = contacts_[e.firstContact + e.contactCount++];
            c.point = toEngine((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            // Bullet's normal points from the manifold's second body toward its first.
            c.normal = toEngine(f.flip ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            c.separation = pt.getDistance();
        }
    }
    for (Event& e : events_) {
        if (e.trigger || e.kind == Kind::Exit) continue;
        auto velocity = [](const Collider* c) {
            const Rigidbody* body = c->owner_;
            return body && body->record_ ? toEngine(body->record_->stepVelocity) : Vector3{0.f};
        };
        e.relativeVelocity = velocity(e.a) - velocity(e.b);
    }
    collected_ = true;
}

void ContactTracker::touch(Collider* c0, Collider* c1, const btPersistentManifold* manifold) {
    if (!simulated(c0) || !simulated(c1) || c0 == c1 || c0->index_ < 0 || c1->index_ < 0) return;
    const bool flip = c0->id_ > c1->id_;
    Collider* a = flip ? c1 : c0;
    Collider* b = flip ? c0 : c1;
    const bool trigger = a->isTrigger_ || b->isTrigger_;
    const std::uint64_t key = PairTable::key(a->id_, b->id_);
    const std::uint32_t slot = table_.find(key);
    if (slot == PairTable::kNone) {
        table_.set(key, static_cast<std::uint32_t>(pairs_.size()));
        pairs_.push_back({key, a, b, step_, static_cast<std::uint32_t>(events_.size()), trigger});
        events_.push_back({Kind::Enter, trigger, a, b, 0, 0, Vector3{0.f}});
    } else {
        Pair& pair = pairs_[slot];
        if (pair.lastStep == step_) {  // a second manifold of the same pair (a compound's other part)
            if (manifold) found_.push_back({pair.event, manifold, flip});
            return;
        }
        Kind kind = Kind::Stay;
        if (pair.trigger != trigger) {  // became or stopped being a trigger while touching
            events_.push_back({Kind::Exit, pair.trigger, a, b, 0, 0, Vector3{0.f}});
            pair.trigger = trigger;
            kind = Kind::Enter;
        }
        pair.lastStep = step_;
        pair.event = static_cast<std::uint32_t>(events_.size());
        events_.push_back({kind, trigger, a, b, 0, 0, Vector3{0.f}});
    }
    if (manifold) found_.push_back({static_cast<std::uint32_t>(events_.size() - 1), manifold, flip});
}

void ContactTracker::removePair(size_t index) {
    table_.erase(pairs_[index].key);
    if (index + 1 != pairs_.size()) {
        pairs_[index] = pairs_.back();
        table_.set(pairs_[index].key, static_cast<std::uint32_t>(index));
    }
    pairs_.pop_back();
}

// --- the callbacks ----------------------------------------------------------------------------------

void ContactTracker::dispatch() {
    if (dispatching_) return;  // a callback that dispatches again is ignored
    dispatching_ = true;
    deliverLeftExits();
    if (collected_) {
        collected_ = false;
        // events_ does not grow while callbacks run: collect() is not re-entered.
        for (size_t i = 0; i < events_.size(); ++i) deliver(events_[i]);
    }
    deliverLeftExits();
    dispatching_ = false;
}

void ContactTracker::deliverLeftExits() {
    while (!leftExits_.empty()) {
        leftBatch_.swap(leftExits_);
        leftExits_.clear();
        for (size_t i = 0; i < leftBatch_.size(); ++i) deliver(leftBatch_[i]);
        leftBatch_.clear();
    }
}

void ContactTracker::deliver(const Event& event) {
    // Re-read a and b before each side: a collider freed by a callback is cleared from the event.
    if (!event.a || !event.b) return;
    deliverSide(*event.a, *event.b, event, 1.f);
    if (!event.a || !event.b) return;
    deliverSide(*event.b, *event.a, event, -1.f);
}

void ContactTracker::deliverSide(Collider& self, Collider& other, const Event& event, float sign) {
    Collision exitCollision;
    const Collision* collision = nullptr;
    if (!event.trigger) {
        if (event.kind == Kind::Exit) {
            exitCollision.collider = &other;
            exitCollision.otherRigidbody = other.owner_;
            collision = &exitCollision;
        } else {
            collision_.collider = &other;
            collision_.otherRigidbody = other.owner_;
            collision_.relativeVelocity = event.relativeVelocity * sign;
            collision_.contacts.assign(contacts_.begin() + event.firstContact,
                                       contacts_.begin() + event.firstContact + event.contactCount);
            if (sign < 0.f)
                for (ContactPoint& c : collision_.contacts) c.normal = -c.normal;
            collision = &collision_;
        }
    }
    SceneObject& object = self.object();
    callObject(object, event, other, collision);
    // A compound's part also tells its rigid body's object.
    if (const Rigidbody* body = self.owner_; body && &body->object() != &object) callObject(body->object(), event, other, collision);
}

void ContactTracker::callObject(SceneObject& object, const Event& event, Collider& other, const Collision* collision) {
    const auto& components = object.components();
    // A component whose callback for this kind of event is the empty default is passed over.
    const int shift = event.kind == Kind::Enter ? 0 : event.kind == Kind::Stay ? 1 : 2;
    const std::uint8_t bit = static_cast<std::uint8_t>((event.trigger ? Component::kTriggerEnter : Component::kCollisionEnter) << shift);
    for (size_t i = 0; i < components.size(); ++i) {
        // Checked before every call: the previous one may have switched the object off or destroyed it.
        if (object.isDestroyed() || !object.activeInHierarchy()) return;
        Component& c = *components[i];
        if (c.isDestroyed() || (c.contactCallbacksEmpty_ & bit)) continue;
        if (event.trigger) {
            switch (event.kind) {
                case Kind::Enter: c.onTriggerEnter(other); break;
                case Kind::Stay: c.onTriggerStay(other); break;
                case Kind::Exit: c.onTriggerExit(other); break;
            }
        } else {
            switch (event.kind) {
                case Kind::Enter: c.onCollisionEnter(*collision); break;
                case Kind::Stay: c.onCollisionStay(*collision); break;
                case Kind::Exit: c.onCollisionExit(*collision); break;
            }
        }
    }
}

// --- colliders leaving ------------------------------------------------------------------------------

void ContactTracker::colliderLeft(Collider& collider, bool queueExits) {
    for (size_t i = 0; i < pairs_.size();) {
        const Pair& pair = pairs_[i];
        if (pair.a != &collider && pair.b != &collider) {
            ++i;
            continue;
        }
        if (queueExits) leftExits_.push_back({Kind::Exit, pair.trigger, pair.a, pair.b, 0, 0, Vector3{0.f}});
        removePair(i);
    }
    // A step collected but not yet dispatched would otherwise still report it entering or staying.
    if (collected_ && !dispatching_)
        for (Event& e : events_)
            if (e.kind != Kind::Exit && (e.a == &collider || e.b == &collider)) e.a = e.b = nullptr;
}

void ContactTracker::colliderDestroyed(Collider& collider, bool deliverExits) {
    colliderLeft(collider, false);
    // Exits that name it go out now, while it still exists.
    std::vector<Event> now;
    std::erase_if(leftExits_, [&](const Event& e) {
        if (e.a != &collider && e.b != &collider) return false;
        now.push_back(e);
        return true;
    });
    auto forget = [&](std::vector<Event>& list) {
        for (Event& e : list)
            if (e.a == &collider || e.b == &collider) e.a = e.b = nullptr;
    };
    forget(leftBatch_);
    if (deliverExits)
        for (size_t i = 0; i < now.size(); ++i) deliver(now[i]);
    // Nothing may name it once it is freed.
    forget(events_);
    forget(leftBatch_);
    forget(leftExits_);
}

void ContactTracker::clear() {
    table_.clear();
    pairs_.clear();
    events_.clear();
    found_.clear();
    contacts_.clear();
    leftExits_.clear();
    leftBatch_.clear();
    collected_ = false;
}

}  // namespace engine::detail
