#include "engine/physics/PhysicsWorld.hpp"

#include "engine/physics/BulletMath.hpp"
#include "engine/physics/JointBuilder.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Time.hpp"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Bullet's defaults (0.8 units/s, 1 rad/s) put a slowly rolling ball to sleep mid-roll.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.2f;
// A fallen figure's limbs rock against their joints' limits at up to ~0.9 rad/s for many seconds while
// none of them gets anywhere (measured on the stickman): they rest at Bullet's own angular default.
constexpr btScalar kFigureSleepAngular = 1.0f;
// Steps a kinematic body (or a riding trigger) stays where it was before it sleeps: Bullet's two seconds.
constexpr std::uint32_t kStillStepsToSleep = 100;

// A kinematic body or a trigger riding on a body: Bullet keeps neither awake nor asleep by itself.
bool restsByItself(const BodyRecord& r) { return r.motion != Motion::Static && !(r.isRigid && r.motion == Motion::Dynamic); }

void markMoved(BodyRecord& r) {
    r.stillSteps = 0;
    r.body->activate(true);
}

// Bullet's default pools make 4096 contact manifolds and collision algorithms up front (4.4 MB, every
// page written, again at each reset). A hundred balls thrown into a level make at most ~300 overlapping
// pairs, two hundred bouncing among the chairs 350; past the pool Bullet takes them from the heap, with
// the same results.
constexpr int kManifoldPool = 512;
constexpr int kAlgorithmPool = 512;

// A per-second drag d slows a body by 1 / (1 + d·dt) each step; Bullet scales velocity by (1 - damping)^dt.
btScalar dampingFor(float drag) {
    // Written this way round so that a NaN drag also gives no damping.
    if (!(drag > 0.f)) return 0.f;
    const double perStep = 1.0 / (1.0 + double(drag) * kFixedStep);
    // Drag 1 at a step of 0.02 s: perStep = 1 / 1.02 = 0.9804, its 50th power is 0.3715, so the
    // damping is 0.6285; Bullet then computes 0.3715^0.02 and gets 0.9804 back.
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / kFixedStep), 0.0, 1.0));
}

// Bullet asks for the two surfaces' values each time a contact point is made.
btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const BodyRecord* ra = recordOf(a);
    const BodyRecord* rb = recordOf(b);
    // An object without a record has no combine mode, so this falls back to the product Bullet
    // uses by default.
    if (!ra || !rb) return a->getRestitution() * b->getRestitution();
    return PhysicMaterial::combine(ra->bounciness, ra->bounceCombine, rb->bounciness, rb->bounceCombine);
}

btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const BodyRecord* ra = recordOf(a);
    const BodyRecord* rb = recordOf(b);
    // The same fallback, with the clamp of Bullet's own default.
    if (!ra || !rb) return btClamped(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
    return PhysicMaterial::combine(ra->friction, ra->frictionCombine, rb->friction, rb->frictionCombine);
}

bool sameScale(Vector3 a, Vector3 b) {
    const Vector3 d = glm::abs(a - b);
    // The tolerance grows with the scale: 2e-6 at scale 1, 1e-4 at scale 99. A NaN fails the
    // comparison and counts as a change.
    return d.x <= 1e-6f * (1.f + std::abs(a.x)) && d.y <= 1e-6f * (1.f + std::abs(a.y)) && d.z <= 1e-6f * (1.f + std::abs(a.z));
}

bool samePose(const btTransform& a, const btTransform& b) {
    // The length is squared, so 1e-10 allows a shift of 1e-5 units.
    if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-10)) return false;
    for (int i = 0; i < 3; ++i)
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > btScalar(1e-10)) return false;
    return true;
}

// Position and rotation only. A Bullet transform carries no scale, so scale goes into the shapes
// and the centre offsets.
btTransform objectFrame(const Transform& t) { return toBt(t.position(), t.rotation()); }

// Notes the stamps of the transforms the record reads, after we read or wrote them.
void restamp(BodyRecord& r) {
    r.stamp = r.driver->changeStamp();
    for (size_t i = 0; i < r.colliders.size(); ++i) {
        const Transform& part = r.colliders[i]->transform();
        r.partStamps[i] = &part == r.driver ? r.stamp : part.changeStamp();
    }
}

bool& aliveFlag() {
    // A plain bool inside a function is ready whichever static object asks first, and can still be
    // read after the world has been destroyed.
    static bool alive = false;
    return alive;
}

}  // namespace

bool physicsAlive() { return aliveFlag(); }

bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // The layer matrix, through the proxies' group (1 << layer) and mask (the layers it meets).
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const BodyRecord* a = recordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const BodyRecord* b = recordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    if (a->rigidbody && a->rigidbody == b->rigidbody) return false;  // parts of one body
    // Only a simulated body makes a contact: scenery, kinematic bodies and the triggers on them never
    // meet one another (a standing figure's limbs inside its own hit zone cost a narrow phase each).
    if (a->motion != Motion::Dynamic && b->motion != Motion::Dynamic) return false;
    if (a->isTrigger && b->isTrigger) return false;
    if (a->figure != 0 && a->figure == b->figure && !world->jointLetsMeet(*a, *b)) return false;
    return true;
}

bool PhysicsWorld::jointLetsMeet(const BodyRecord& a, const BodyRecord& b) const {
    const BodyRecord* ra = a.rigidbody ? a.rigidbody->record_ : nullptr;
    const BodyRecord* rb = b.rigidbody ? b.rigidbody->record_ : nullptr;
    for (const auto& j : jointRecords_)
        if (j->enableCollision && ((j->a == ra && j->b == rb) || (j->a == rb && j->b == ra))) return true;
    return false;
}

// Bodies tied by joints, directly or through others, form one figure: union by joint, then each record
// (the triggers riding on a body included) takes its body's group. Pairs are filtered when made, so a
// record whose figure changed has its pairs made again.
void PhysicsWorld::regroupFigures() {
    figuresChanged_ = false;
    std::vector<int> parent(records_.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
    auto find = [&](int i) {
        while (parent[static_cast<size_t>(i)] != i) i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        return i;
    };
    std::vector<char> jointed(records_.size(), 0);
    for (const auto& j : jointRecords_) {
        if (!j->a || !j->b) continue;
        jointed[static_cast<size_t>(j->a->index)] = jointed[static_cast<size_t>(j->b->index)] = 1;
        parent[static_cast<size_t>(find(j->a->index))] = find(j->b->index);
    }
    std::vector<int> figures(records_.size(), 0);
    std::vector<char> moves(records_.size() + 1, 0);  // by figure: it has a simulated part
    for (auto& owned : records_) {
        const BodyRecord& r = *owned;
        const BodyRecord* body = r.isRigid ? &r : (r.rigidbody ? r.rigidbody->record_ : nullptr);
        const int figure = body && jointed[static_cast<size_t>(body->index)] ? find(body->index) + 1 : 0;
        figures[static_cast<size_t>(r.index)] = figure;
        if (r.motion == Motion::Dynamic) moves[static_cast<size_t>(figure)] = 1;
    }
    for (auto& owned : records_) {
        BodyRecord& r = *owned;
        const int figure = figures[static_cast<size_t>(r.index)];
        if (figure == r.figure) continue;
        const bool hadPairs = moves[static_cast<size_t>(figure)] || r.motion == Motion::Dynamic;
        r.figure = figure;
        if (r.isRigid) r.body->setSleepingThresholds(kSleepLinear, figure ? kFigureSleepAngular : kSleepAngular);
        // A figure with no simulated part has no pairs among its parts to undo (and leaving its
        // broadphase entries alone keeps the rest of the world's pairs in the order they were made).
        if (hadPairs) refreshFilter(r);
    }
}

PhysicsWorld::PhysicsWorld() {
    filter_.world = this;
    layerMasks_.fill(0xffffffffu);
    createWorld();
    aliveFlag() = true;
}

PhysicsWorld::~PhysicsWorld() {
    // Cleared before anything is torn down, so code that asks physicsAlive() from here on stays
    // away from the world.
    aliveFlag() = false;
    // Detaches the components from their records, but ends by making a fresh Bullet world, which
    // destroyWorld() then has to free.
    reset();
    destroyWorld();
}

void PhysicsWorld::createWorld() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
    world_->setGravity(toBt(gravity_));
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    // Only awake bodies have their bounds refreshed each step; whatever code moves gets them refreshed
    // where it is moved (updateSingleAabb), so resting scenery costs the broadphase nothing.
    world_->setForceUpdateAllAabbs(false);
    gCalculateCombinedRestitutionCallback = &combinedRestitution;
    gCalculateCombinedFrictionCallback = &combinedFriction;
}

void PhysicsWorld::destroyWorld() {
    // The reverse of the order of creation: the world holds plain pointers to the solver,
    // broadphase and dispatcher, and uses them while it is being destroyed.
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
}

void PhysicsWorld::reset() {
    if (contacts_.dispatching()) {
        log("physics: reset() refused inside a contact callback");
        return;
    }
    for (Joint* j : joints_) {
        destroyJoint(*j);
        j->index_ = -1;
        j->rebuild_ = false;
    }
    joints_.clear();
    while (!records_.empty()) destroyRecord(records_.back().get());
    for (Collider* c : colliders_) {
        c->index_ = -1;
        c->owner_ = nullptr;
        c->rebuild_ = false;
    }
    for (Rigidbody* b : bodies_) {
        b->index_ = -1;
        b->rebuild_ = false;
    }
    colliders_.clear();
    bodies_.clear();
    contacts_.clear();
    destroyWorld();
    gravity_ = kGravity;
    layerMasks_.fill(0xffffffffu);
    steps_ = 0;
    dirty_ = false;
    figuresChanged_ = false;
    createWorld();
}

std::string PhysicsWorld::describe(const Component& component) {
    return component.typeName() + " on \"" + component.object().name + "\"";
}

// --- settings ---------------------------------------------------------------------------------------

void PhysicsWorld::setGravity(Vector3 gravity) {
    if (!isFinite(gravity)) {
        log("physics: gravity " + toString(gravity) + " refused (not finite); it stays " + toString(gravity_));
        return;
    }
    gravity_ = gravity;
    world_->setGravity(toBt(gravity));
    // Bullet only tells bodies that are awake; every body follows, and sleepers wake to fall.
    for (auto& r : records_)
        if (r->isRigid) {
            applySettings(*r);
            if (r->motion == Motion::Dynamic) r->body->activate(true);
        }
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        log("physics: setLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) + ") refused: layers are 0 to 31");
        return;
    }
    const auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    if (collide) {
        // Both directions are stored, since the pair filter wants each side's group in the other's
        // mask. Switching off 2 and 5 clears bit 5 in mask 2 and bit 2 in mask 5.
        layerMasks_[ua] |= 1u << b;
        layerMasks_[ub] |= 1u << a;
    } else {
        layerMasks_[ua] &= ~(1u << b);
        layerMasks_[ub] &= ~(1u << a);
    }
    for (auto& r : records_)
        if (r->layer == a || r->layer == b) refreshFilter(*r);
}

bool PhysicsWorld::layerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (layerMasks_[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::refreshFilter(BodyRecord& record) {
    btBroadphaseProxy* proxy = record.body ? record.body->getBroadphaseHandle() : nullptr;
    // A body has a proxy only while it is in the world; addToWorld() passes the current group and
    // mask when it goes in.
    if (!proxy) return;
    proxy->m_collisionFilterGroup = group(record.layer);
    proxy->m_collisionFilterMask = mask(record.layer);
    // Pairs are filtered when made: make this body's again.
    world_->refreshBroadphaseProxy(record.body.get());
}

// --- membership -------------------------------------------------------------------------------------

bool PhysicsWorld::isSimulated(const Collider& collider) const { return collider.index_ >= 0; }
bool PhysicsWorld::isSimulated(const Rigidbody& body) const { return body.index_ >= 0; }

void PhysicsWorld::addCollider(Collider& c) {
    if (c.index_ >= 0) return;
    // Given once and kept through later removals, so sorting by id orders a body's colliders the
    // same way at each rebuild.
    if (c.id_ == 0) c.id_ = nextColliderId_++;
    c.index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    c.owner_ = nullptr;
    // No Bullet object is made yet: the next flush() finds the owner first, which decides whether
    // the collider gets a body of its own.
    c.rebuild_ = true;
    dirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c, bool quiet) {
    if (c.index_ < 0) return;
    contacts_.colliderLeft(c, !quiet);
    const auto index = static_cast<size_t>(c.index_);
    // The last entry fills the gap, which is quick but shuffles the list; buildRigid() sorts by id
    // for that reason.
    colliders_[index] = colliders_.back();
    colliders_[index]->index_ = static_cast<int>(index);
    colliders_.pop_back();
    // Must come after the swap: if c was the last entry, the swap has just written its old index
    // back.
    c.index_ = -1;
    c.rebuild_ = false;
    // Static colliders and triggers have a record of their own. A solid on a rigid body is part of
    // the owner's record, so there the owner is marked for rebuilding instead.
    if (c.record_) destroyRecord(c.record_);
    if (c.owner_) {
        // The body keeps the shape until the next flush makes it again; nothing reads it before.
        c.owner_->rebuild_ = true;
        dirty_ = true;
    }
    c.owner_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.index_ < 0) return;
    c.rebuild_ = true;
    // A solid's shape and material live in the owner's record, so marking the collider alone would
    // not update them.
    if (c.owner_) c.owner_->rebuild_ = true;
    dirty_ = true;
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
    removeCollider(c);
    contacts_.colliderDestroyed(c, true);
}

void PhysicsWorld::forgetCollider(Collider& c) {
    removeCollider(c, true);
    contacts_.colliderDestroyed(c, false);
}

void PhysicsWorld::addBody(Rigidbody& b) {
    if (b.index_ >= 0) return;
    b.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);
    b.rebuild_ = true;
    dirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    if (b.index_ < 0) return;
    if (b.record_) {
        // Keeps the velocities in the component, where buildRigid() picks them up if the body is
        // switched on again.
        saveState(*b.record_);
        destroyRecord(b.record_);
    }
    const auto index = static_cast<size_t>(b.index_);
    bodies_[index] = bodies_.back();
    bodies_[index]->index_ = static_cast<int>(index);
    bodies_.pop_back();
    b.index_ = -1;
    b.rebuild_ = false;
    // Its colliders become static or join a body further up at the next flush; its triggers go now.
    for (Collider* c : colliders_)
        if (c->owner_ == &b) {
            if (c->record_) destroyRecord(c->record_);
            c->owner_ = nullptr;
            // flush() marks a collider when its owner differs from owner_. With owner_ already
            // null and no body further up it would see no difference, so the mark is set here.
            c->rebuild_ = true;
            dirty_ = true;
        }
}

void PhysicsWorld::bodyChanged(Rigidbody& b) {
    if (b.index_ < 0) return;
    b.rebuild_ = true;
    dirty_ = true;
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& b) {
    // A body waiting for a rebuild gets its settings from buildRigid().
    if (b.record_ && !b.rebuild_) applySettings(*b.record_);
}

void PhysicsWorld::kinematicChanged(Rigidbody& b) {
    if (b.index_ < 0) return;
    BodyRecord* r = b.record_;
    // In-place switching needs an up-to-date record. A triangle mesh that turns dynamic also goes
    // the long way, because addPart() must build its shape again as a movable one.
    if (!r || b.rebuild_ || (r->hasTriangleMesh && !b.isKinematic_)) {
        bodyChanged(b);
        return;
    }
    // Bullet takes a body's kind when it is added: take it out, change it, put it back.
    btRigidBody& body = *r->body;
    world_->removeRigidBody(&body);
    if (b.isKinematic_) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass 0 gives the body no inverse mass, so contacts and forces cannot move it.
        body.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
        body.setLinearVelocity(btVector3(0.f, 0.f, 0.f));
        body.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
        r->motion = Motion::Kinematic;
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0.f, 0.f, 0.f);
        // The same rule for a body without a shape as in buildRigid().
        if (r->empty) inertia = btVector3(1.f, 1.f, 1.f) * (b.mass_ * 0.1f);
        else body.getCollisionShape()->calculateLocalInertia(b.mass_, inertia);
        body.setMassProps(b.mass_, inertia);
        body.setLinearVelocity(btVector3(0.f, 0.f, 0.f));
        body.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
        r->motion = Motion::Dynamic;
    }
    // setMassProps() changes the inertia in the body's own axes; this brings the world-space
    // tensor used by the solver up to date.
    body.updateInertiaTensor();
    body.clearForces();
    addToWorld(*r);
    applySettings(*r);  // gravity, after adding it
    // Triggers riding on the body are separate Bullet objects, and the pair filter reads the
    // motion kept in their own records.
    setMotionOfAttached(b, r->motion);
}

void PhysicsWorld::setMotionOfAttached(Rigidbody& b, Motion motion) {
    for (auto& r : records_)
        if (!r->isRigid && r->rigidbody == &b && r->motion != motion) {
            r->motion = motion;
            // The filter is asked when a pair is made, so existing pairs must be made again to see
            // the new motion.
            refreshFilter(*r);
        }
}

void PhysicsWorld::addJoint(Joint& j) {
    if (j.index_ >= 0) return;
    j.index_ = static_cast<int>(joints_.size());
    joints_.push_back(&j);
    j.rebuild_ = true;
    dirty_ = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
    if (j.index_ < 0) return;
    destroyJoint(j);
    const auto index = static_cast<size_t>(j.index_);
    joints_[index] = joints_.back();
    joints_[index]->index_ = static_cast<int>(index);
    joints_.pop_back();
    j.index_ = -1;
    j.rebuild_ = false;
}

void PhysicsWorld::jointChanged(Joint& j) {
    if (j.index_ < 0) return;
    j.rebuild_ = true;
    dirty_ = true;
}

Rigidbody* PhysicsWorld::findOwner(const Collider& collider) const {
    // Walks up from the collider's own object, so the nearest registered body wins. A body that is
    // switched off has index_ -1 and is passed over.
    for (const SceneObject* o = &collider.object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->index_ >= 0) return body;
    return nullptr;
}

btRigidBody* PhysicsWorld::bodyOf(Rigidbody& b) {
    // A body that was just added has no record until a flush has built it.
    flush();
    return b.record_ ? b.record_->body.get() : nullptr;
}

// --- building ---------------------------------------------------------------------------------------

void PhysicsWorld::flush() {
    if (!dirty_ || stepping_) return;
    dirty_ = false;
    for (Collider* c : colliders_) {
        Rigidbody* owner = findOwner(*c);
        if (owner == c->owner_) continue;
        if (c->owner_) c->owner_->rebuild_ = true;
        if (owner) owner->rebuild_ = true;
        c->owner_ = owner;
        c->rebuild_ = true;
    }
    for (Rigidbody* b : bodies_) {
        if (!b->rebuild_) continue;
        b->rebuild_ = false;
        if (b->record_) {
            saveState(*b->record_);
            destroyRecord(b->record_);
        }
        buildRigid(*b);
    }
    for (Collider* c : colliders_) {
        if (!c->rebuild_) continue;
        c->rebuild_ = false;
        if (c->record_) destroyRecord(c->record_);
        if (!c->owner_ || c->isTrigger_) buildOwn(*c);
    }
    for (Joint* j : joints_)
        if (j->rebuild_ || !j->record_) {
            destroyJoint(*j);
            buildJoint(*j);
        }
    if (figuresChanged_) regroupFigures();
}

BodyRecord& PhysicsWorld::newRecord() {
    // Each record is allocated separately, so its address stays the same while records_ grows and
    // swaps; the components and the Bullet bodies keep plain pointers to it.
    records_.push_back(std::make_unique<BodyRecord>());
    BodyRecord& r = *records_.back();
    r.index = static_cast<int>(records_.size() - 1);
    r.generation = nextGeneration_++;
    return r;
}

void PhysicsWorld::destroyRecord(BodyRecord* record) {
    if (!record) return;
    removeJointsOf(*record);
    if (record->body && record->body->isInWorld()) {
        wakeAround(*record);
        world_->removeRigidBody(record->body.get());
    }
    for (Collider* c : record->colliders)
        if (c->record_ == record) c->record_ = nullptr;
    if (record->isRigid && record->rigidbody && record->rigidbody->record_ == record) record->rigidbody->record_ = nullptr;
    const auto index = static_cast<size_t>(record->index);
    if (index + 1 != records_.size()) {
        std::swap(records_[index], records_.back());
        records_[index]->index = static_cast<int>(index);
    }
    records_.pop_back();  // frees the body, then its shapes
}

btTransform PhysicsWorld::colliderFrame(const Collider& c) {
    const Transform& t = c.transform();
    // center_ is in local units, so the scale is multiplied in by hand: a centre of (1, 0, 0) at
    // scale 2 lies 2 units along the object's x.
    return objectFrame(t) * btTransform(btQuaternion::getIdentity(), toBt(c.center_ * t.lossyScale()));
}

bool PhysicsWorld::addPart(BodyRecord& record, Collider& c, bool movable) {
    ShapeBuilder builder(c, c.transform().lossyScale(), movable);
    c.buildShape(builder);
    ShapePart part = builder.take();
    // Returns before anything is recorded, so the lists below stay equally long.
    if (!part.shape) return false;
    record.hasTriangleMesh = record.hasTriangleMesh || part.meshInterface != nullptr;
    // Each part overwrites this value; buildRigid() sets it to 0 when there is more than one part.
    record.innerRadius = part.innerRadius;
    // From here on parts, colliders, scales, partStamps, partParents and childPoses run in
    // parallel: index i is the same collider in each.
    record.parts.push_back(std::move(part));
    record.colliders.push_back(&c);
    record.scales.push_back(c.transform().lossyScale());
    record.partStamps.push_back(c.transform().changeStamp());
    record.partParents.push_back(c.transform().parent());
    // On the driver's own object the pose is just the centre: exact, with no round trip through the frame.
    const btTransform centre(btQuaternion::getIdentity(), toBt(c.center_ * c.transform().lossyScale()));
    record.childPoses.push_back(&c.transform() == record.driver ? centre : objectFrame(*record.driver).inverse() * colliderFrame(c));
    return true;
}

void PhysicsWorld::addToWorld(BodyRecord& r) {
    world_->addRigidBody(r.body.get(), group(r.layer), mask(r.layer));
    // Everything that moves starts awake and sleeps once it rests (a kinematic body or a riding trigger
    // once nothing has moved it for a while); static ones never wake. Whatever wakes a body: a touch,
    // code or an animation moving it (syncMovedTransforms, movePosition), a script's velocity or force.
    if (r.motion != Motion::Static) r.body->forceActivationState(ACTIVE_TAG);
    r.stillSteps = 0;
    // Whatever moves starts awake, so the step looks at its pairs with sleepers; scenery does not.
    if (r.motion == Motion::Static) wakeAround(r);
}

void PhysicsWorld::wakeAround(const BodyRecord& r) {
    // Bullet wakes what an awake body touches, but a sleeping body next to scenery or a trigger that
    // appears, moves or goes (or next to any body that goes) would sleep on: two sleepers' pairs are not
    // looked at, so a trigger would never see it and a ball would hang where its support was.
    if (!r.body || !r.body->isInWorld()) return;
    btVector3 lo, hi;
    r.body->getCollisionShape()->getAabb(r.body->getWorldTransform(), lo, hi);
    const btVector3 slack(btScalar(0.05), btScalar(0.05), btScalar(0.05));
    struct Waker : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const BodyRecord* rec = recordOf(other);
            if (other != self && rec && rec->isRigid && rec->motion == Motion::Dynamic && !other->isActive()) other->activate(true);
            return true;
        }
    } waker;
    waker.self = r.body.get();
    broadphase_->aabbTest(lo - slack, hi + slack, waker);
}

void PhysicsWorld::buildRigid(Rigidbody& b) {
    BodyRecord& r = newRecord();
    r.isRigid = true;
    r.rigidbody = &b;
    r.motion = b.isKinematic_ ? Motion::Kinematic : Motion::Dynamic;
    r.driver = &b.transform();
    // Kept within 0..31, because the layer becomes one bit of the proxy's group.
    r.layer = std::clamp(b.object().layer, 0, kLayerCount - 1);

    std::vector<Collider*> solids;
    for (Collider* c : colliders_)
        if (c->owner_ == &b && !c->isTrigger_) solids.push_back(c);
    // Removals shuffle colliders_. Sorting gives the same part order, and the same first collider
    // for the material below, however the list came about.
    std::sort(solids.begin(), solids.end(), [](const Collider* x, const Collider* y) { return x->id_ < y->id_; });
    for (Collider* c : solids) addPart(r, *c, r.motion == Motion::Dynamic);

    btCollisionShape* shape = nullptr;
    if (r.parts.size() == 1) {
        shape = r.parts[0].shape.get();
        r.offset = r.childPoses[0];  // the centre of mass sits at the collider's centre
        r.hasOffset = !samePose(r.offset, btTransform::getIdentity());
    } else if (r.parts.size() > 1) {
        // The child poses are relative to the driver, so unlike a single shape this does not move
        // the body's frame to a collider's centre.
        r.compound = std::make_unique<btCompoundShape>();
        for (size_t i = 0; i < r.parts.size(); ++i) r.compound->addChildShape(r.childPoses[i], r.parts[i].shape.get());
        shape = r.compound.get();
        r.innerRadius = 0.f;  // a compound is not swept
    } else {
        r.empty = std::make_unique<btEmptyShape>();
        shape = r.empty.get();
        r.innerRadius = 0.f;
    }
    if (!r.colliders.empty()) {
        // One Bullet body has one surface here, so the part with the lowest id speaks for the
        // whole compound.
        const PhysicMaterial& m = r.colliders[0]->material_;
        r.bounciness = m.bounciness;
        r.friction = m.dynamicFriction;
        r.bounceCombine = m.bounceCombine;
        r.frictionCombine = m.frictionCombine;
    }

    const bool dynamic = r.motion == Motion::Dynamic;
    btVector3 inertia(0.f, 0.f, 0.f);
    if (dynamic) {
        // Without a shape there is nothing to work the inertia out from, so each axis gets a tenth
        // of the mass: mass 5 gives 0.5. Zero would keep torques from turning the body.
        if (r.empty) inertia = btVector3(1.f, 1.f, 1.f) * (b.mass_ * 0.1f);
        else shape->calculateLocalInertia(b.mass_, inertia);
    }
    // No motion state is passed, since the sync functions read and write the body's pose directly.
    // A mass of 0 keeps a kinematic body out of the solver's reach.
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? b.mass_ : 0.f, nullptr, shape, inertia);
    // The pose of the centre of mass; syncAfterStep() takes the offset off again for the object's
    // pose.
    info.m_startWorldTransform = objectFrame(*r.driver) * r.offset;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    info.m_friction = r.friction;
    info.m_restitution = r.bounciness;
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setUserPointer(&r);
    // Otherwise Bullet would give the body the world's gravity on adding it, whatever useGravity_
    // says; applySettings() sets gravity body by body.
    r.body->setFlags(r.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (!dynamic) r.body->setCollisionFlags(r.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    addToWorld(r);
    applySettings(r);
    if (dynamic) {
        // Needs the factors that applySettings() has just set: they keep a frozen axis from
        // starting with speed.
        r.body->setLinearVelocity(toBt(b.velocity_) * r.body->getLinearFactor());
        r.body->setAngularVelocity(toBt(b.angularVelocity_) * r.body->getAngularFactor());
        if (b.pendingForce_ != Vector3{0.f}) r.body->applyCentralForce(toBt(b.pendingForce_));
        if (b.pendingTorque_ != Vector3{0.f}) r.body->applyTorque(toBt(b.pendingTorque_));
    }
    // Cleared for a kinematic body as well, so an old force does not act if the body turns dynamic
    // later.
    b.pendingForce_ = b.pendingTorque_ = Vector3{0.f};
    r.goodPose = r.body->getWorldTransform();
    r.stepVelocity = r.body->getLinearVelocity();
    r.parent = r.driver->parent();
    restamp(r);
    b.record_ = &r;
}

// Makes a Bullet body for one collider that is not part of a rigid body's shape: static scenery,
// or a trigger, which rides along as a kinematic object when it has an owner.
void PhysicsWorld::buildOwn(Collider& c) {
    BodyRecord& r = newRecord();
    r.driver = &c.transform();
    if (!addPart(r, c, false)) {
        // newRecord() has already put the record in the list, so it must be taken out again when
        // the collider yields no shape.
        destroyRecord(&r);
        return;
    }
    r.isTrigger = c.isTrigger_;
    r.rigidbody = c.owner_;  // a trigger riding on a body
    // Dynamic here does not mean simulated: the body has mass 0 and is flagged kinematic. The
    // value lets the pair filter treat the trigger like its owner.
    r.motion = !c.owner_ ? Motion::Static : (c.owner_->isKinematic_ ? Motion::Kinematic : Motion::Dynamic);
    r.layer = std::clamp(c.object().layer, 0, kLayerCount - 1);
    r.offset = r.childPoses[0];
    r.bounciness = c.material_.bounciness;
    r.friction = c.material_.dynamicFriction;
    r.bounceCombine = c.material_.bounceCombine;
    r.frictionCombine = c.material_.frictionCombine;

    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, r.parts[0].shape.get());
    info.m_startWorldTransform = objectFrame(*r.driver) * r.offset;
    info.m_friction = r.friction;
    info.m_restitution = r.bounciness;
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setUserPointer(&r);
    int flags = r.body->getCollisionFlags();
    // Bullet still reports contacts with such an object, but they push nothing.
    if (r.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.rigidbody) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.body->setCollisionFlags(flags);
    addToWorld(r);
    r.goodPose = r.body->getWorldTransform();
    r.parent = r.driver->parent();
    restamp(r);
    c.record_ = &r;
}

void PhysicsWorld::applySettings(BodyRecord& r) {
    if (!r.isRigid || !r.body) return;
    const Rigidbody& b = *r.rigidbody;
    btRigidBody& body = *r.body;
    body.setDamping(dampingFor(b.drag_), dampingFor(b.angularDrag_));
    using C = RigidbodyConstraints;
    const C k = b.constraints_;
    body.setLinearFactor(btVector3(hasFlag(k, C::FreezePositionX) ? 0.f : 1.f, hasFlag(k, C::FreezePositionY) ? 0.f : 1.f,
                                   hasFlag(k, C::FreezePositionZ) ? 0.f : 1.f));
    body.setAngularFactor(btVector3(hasFlag(k, C::FreezeRotationX) ? 0.f : 1.f, hasFlag(k, C::FreezeRotationY) ? 0.f : 1.f,
                                    hasFlag(k, C::FreezeRotationZ) ? 0.f : 1.f));
    // An axis that has just been frozen loses the speed it had, as the factors alone only hold
    // back later changes.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    const bool dynamic = r.motion == Motion::Dynamic;
    body.setGravity(dynamic && b.useGravity_ ? toBt(gravity_) : btVector3(0.f, 0.f, 0.f));
    // An inner radius of 0, as with a compound or an empty body, rules sweeping out. With 0.5 the
    // threshold is 0.25 units per step, or 12.5 units/s at 0.02 s, and the swept ball has radius
    // 0.45.
    const bool sweep = dynamic && b.collisionDetectionMode_ != CollisionDetectionMode::Discrete && r.innerRadius > 0.f;
    // Sweep once a step's motion exceeds half the shape's inner radius, with a ball slightly smaller than
    // the shape so that resting contacts do not stop it.
    body.setCcdMotionThreshold(sweep ? r.innerRadius * 0.5f : 0.f);
    body.setCcdSweptSphereRadius(sweep ? r.innerRadius * 0.9f : 0.f);
}

void PhysicsWorld::saveState(BodyRecord& r) {
    // Only a dynamic body's velocities come from the solver; for a kinematic one the values stored
    // in the component stay.
    if (!r.isRigid || !r.body || r.motion != Motion::Dynamic) return;
    Rigidbody& b = *r.rigidbody;
    b.velocity_ = toEngine(r.body->getLinearVelocity());
    b.angularVelocity_ = toEngine(r.body->getAngularVelocity());
}

// --- joints -----------------------------------------------------------------------------------------

void PhysicsWorld::removeJointsOf(BodyRecord& record) {
    for (Joint* j : joints_)
        if (j->record_ && (j->record_->a == &record || j->record_->b == &record)) {
            destroyJoint(*j);
            // The joint itself stays registered, and the mark has it made again against whatever
            // record its body has by then.
            j->rebuild_ = true;
            dirty_ = true;
        }
}

void PhysicsWorld::destroyJoint(Joint& j) {
    if (!j.record_) return;
    world_->removeConstraint(j.record_->constraint.get());
    std::erase_if(jointRecords_, [&](const auto& r) { return r.get() == j.record_; });
    j.record_ = nullptr;
    figuresChanged_ = true;
}

void PhysicsWorld::buildJoint(Joint& j) {
    j.rebuild_ = false;
    Rigidbody* a = nullptr;
    for (const auto& c : j.object().components())
        if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->index_ >= 0) a = body;
    if (!a || !a->record_) {
        if (!j.warned_) log(describe(j) + ": needs a Rigidbody on its object; the joint does nothing");
        j.warned_ = true;
        return;
    }
    Rigidbody* b = j.connectedBody_.get();
    if (j.connectedBody_.isSet() && (!b || !b->record_)) return;  // its partner is gone or switched off
    if (b == a) {
        if (!j.warned_) log(describe(j) + ": connectedBody is its own Rigidbody; the joint does nothing");
        j.warned_ = true;
        return;
    }
    const Transform& t = j.transform();
    JointBuilder builder(*a->record_->body, b ? b->record_->body.get() : nullptr, t.transformPoint(j.anchor_), t.rotation());
    j.buildConstraint(builder);
    std::unique_ptr<btTypedConstraint> constraint = builder.take();
    if (!constraint) return;
    world_->addConstraint(constraint.get(), !j.enableCollision_);
    auto record = std::make_unique<JointRecord>();
    record->constraint = std::move(constraint);
    record->enableCollision = j.enableCollision_;
    figuresChanged_ = true;
    record->a = a->record_;
    record->b = b ? b->record_ : nullptr;
    j.record_ = record.get();
    jointRecords_.push_back(std::move(record));
    markMoved(*a->record_);
    if (b) markMoved(*b->record_);
}

float PhysicsWorld::hingeAngle(const HingeJoint& joint) {
    flush();
    const Joint& j = joint;
    if (!j.record_) return 0.f;
    // The cast relies on a HingeJoint building its constraint through JointBuilder::hinge().
    auto* hinge = static_cast<btHingeConstraint*>(j.record_->constraint.get());
    return hinge->getHingeAngle() * kRadToDeg;
}

// --- stepping ---------------------------------------------------------------------------------------

bool PhysicsWorld::shapeMoved(const BodyRecord& r) const {
    std::optional<btTransform> toDriver;  // only a collider on another object than the driver needs it
    for (size_t i = 0; i < r.colliders.size(); ++i) {
        const Collider& c = *r.colliders[i];
        if (!sameScale(c.transform().lossyScale(), r.scales[i])) return true;
        if (!r.isRigid || &c.transform() == r.driver) continue;
        if (!toDriver) toDriver = objectFrame(*r.driver).inverse();
        if (!samePose(*toDriver * colliderFrame(c), r.childPoses[i])) return true;
    }
    return false;
}

void PhysicsWorld::syncMovedTransforms(bool stepFollows) {
    for (auto& owned : records_) {
        BodyRecord& r = *owned;
        Transform& t = *r.driver;
        if (const int layer = t.object().layer; layer != r.layer && layer >= 0 && layer < kLayerCount) {
            r.layer = layer;
            refreshFilter(r);
        }
        bool moved = t.changeStamp() != r.stamp;
        for (size_t i = 0; i < r.colliders.size(); ++i) {
            const Transform& part = r.colliders[i]->transform();
            // A collider on the driver's own object moved when the driver did (and its parent is the driver's).
            if (&part == &t || part.changeStamp() == r.partStamps[i]) continue;
            moved = true;
            if (part.parent() != r.partParents[i]) dirty_ = true;  // re-parented: it may belong to another body now
        }
        if (t.parent() != r.parent) dirty_ = true;
        if (!moved) continue;
        // Moved by code since we last wrote or read it.
        if (shapeMoved(r)) {
            if (r.isRigid) r.rigidbody->rebuild_ = true;
            else r.colliders[0]->rebuild_ = true;
            dirty_ = true;
            continue;
        }
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        if (!isFinite(p) || !isFinite(q)) {
            const btTransform kept = r.body->getWorldTransform() * r.offset.inverse();
            log(describe(r.isRigid ? static_cast<const Component&>(*r.rigidbody) : *r.colliders[0]) + ": position " +
                toString(p) + " is not finite; it stays at " + toString(toEngine(kept.getOrigin())));
            t.setPositionAndRotation(toEngine(kept.getOrigin()), toEngine(kept.getRotation()));
            restamp(r);
            continue;
        }
        const btTransform pose = toBt(p, q) * r.offset;
        // Scenery stays asleep where it is put; a kinematic body or a riding trigger is awake once
        // moved, so the step looks at its pairs with sleepers anyway.
        const bool wakes = r.motion == Motion::Static;
        if (wakes) wakeAround(r);  // what rested on it where it was
        if (r.motion == Motion::Dynamic && r.isRigid) {
            r.body->setCenterOfMassTransform(pose);
            r.body->activate(true);
        } else {
            // Static and kinematic bodies placed by their transform jump there (no sweep, no push).
            r.body->setWorldTransform(pose);
            r.body->setInterpolationWorldTransform(pose);
            if (r.motion != Motion::Static) markMoved(r);
        }
        // An awake body's bounds are refreshed by the step that follows; sleeping scenery's, and a ray
        // cast's view between steps, only here.
        if (!stepFollows || !r.body->isActive()) world_->updateSingleAabb(r.body.get());
        if (wakes) wakeAround(r);  // and what it reaches where it is now
        restamp(r);
    }
    if (dirty_) flush();
}

void PhysicsWorld::syncTransforms() {
    if (stepping_) return;
    flush();
    syncMovedTransforms(false);
}

void PhysicsWorld::syncBeforeStep() {
    syncMovedTransforms(true);
    for (auto& owned : records_) {
        BodyRecord& r = *owned;
        if (!r.isRigid) continue;
        Rigidbody& b = *r.rigidbody;
        btRigidBody& body = *r.body;
        if (b.hasMove_) {
            b.hasMove_ = false;
            const btTransform target = toBt(b.movePosition_, b.moveRotation_) * r.offset;
            if (r.motion == Motion::Kinematic) {
                body.setWorldTransform(target);  // Bullet takes the velocity from the motion, and pushes with it
                markMoved(r);
            } else {
                body.setCenterOfMassTransform(target);
                body.activate(true);
            }
            world_->updateSingleAabb(&body);
            r.writeBack = true;
        }
        if (r.motion == Motion::Dynamic) {
            r.goodPose = body.getWorldTransform();
            r.stepVelocity = body.getLinearVelocity();
        }
    }
}

void PhysicsWorld::syncAfterStep() {
    for (auto& owned : records_) {
        BodyRecord& r = *owned;
        // Its velocity is that of its last move, zero a step after it: asleep, it costs the step nothing.
        if (restsByItself(r) && r.stillSteps < kStillStepsToSleep && ++r.stillSteps == kStillStepsToSleep)
            r.body->forceActivationState(ISLAND_SLEEPING);
        if (!r.isRigid) continue;
        btRigidBody& body = *r.body;
        if (r.motion == Motion::Kinematic) {
            r.stepVelocity = body.getLinearVelocity();
            if (!r.writeBack) continue;
        } else if (!body.isActive() && body.getActivationState() != DISABLE_SIMULATION && !r.writeBack &&
                   samePose(body.getWorldTransform(), r.goodPose)) {
            continue;  // asleep and where it was
        }
        r.writeBack = false;
        // Bullet silently takes a body out of the simulation when one step's motion overflows its
        // bounding box; NaNs spread from any bad value. Either way the body goes back to where it was.
        const bool overflowed = body.getActivationState() == DISABLE_SIMULATION;
        if (overflowed || !isFinite(body.getWorldTransform()) || !isFinite(body.getLinearVelocity()) ||
            !isFinite(body.getAngularVelocity())) {
            log(describe(*r.rigidbody) + (overflowed ? ": its motion overflowed the world" : ": the step made it non-finite") +
                "; back to " + toString(toEngine(r.goodPose.getOrigin())) + " at rest");
            body.setCenterOfMassTransform(r.goodPose);
            body.setLinearVelocity(btVector3(0.f, 0.f, 0.f));
            body.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
            body.clearForces();
            body.forceActivationState(ACTIVE_TAG);
            world_->updateSingleAabb(&body);
        }
        const btTransform& world = body.getWorldTransform();
        const btTransform pose = r.hasOffset ? world * r.offset.inverse() : world;
        Transform& t = *r.driver;
        t.setPositionAndRotation(toEngine(pose.getOrigin()), toEngine(pose.getRotation()));
        restamp(r);
    }
}

void PhysicsWorld::sweepTriggers() {
    // A body that moved more than its own inner radius in one step may have passed a trigger that no
    // contact of the step saw (a fast ball through a hoop): sweep it from where it was to where it is.
    swept_.clear();
    // With no trigger in the world there is nothing to find: no sweep at all (a level full of balls
    // and no hoop would otherwise pay a broadphase walk per fast ball and step for nothing).
    if (std::none_of(records_.begin(), records_.end(), [](const auto& r) { return r->isTrigger; })) return;
    for (auto& owned : records_) {
        BodyRecord& r = *owned;
        if (!r.isRigid || r.motion != Motion::Dynamic || r.parts.size() != 1 || r.innerRadius <= 0.f ||
            r.rigidbody->collisionDetectionMode_ == CollisionDetectionMode::Discrete)
            continue;
        const btTransform& from = r.goodPose;
        const btTransform& to = r.body->getWorldTransform();
        // Both sides are squared: with radius 0.25, a move of 0.25 units or less is left to the
        // step's own contacts.
        if ((to.getOrigin() - from.getOrigin()).length2() <= r.innerRadius * r.innerRadius) continue;

        struct Crossed : btCollisionWorld::ConvexResultCallback {
            const btCollisionObject* me = nullptr;
            btOverlappingPairCache* pairs = nullptr;
            std::vector<ContactTracker::SweptPair>* out = nullptr;
            Collider* mine = nullptr;

            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const BodyRecord* rec = recordOf(other);
                // Asking the pair cache applies LayerFilter as well, so the layer matrix holds and
                // a body does not report its own triggers.
                return other != me && rec && rec->isTrigger &&
                       pairs->needsBroadphaseCollision(proxy, const_cast<btCollisionObject*>(me)->getBroadphaseHandle());
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool) override {
                // A trigger's record holds exactly one collider, the one buildOwn() made it for.
                if (const BodyRecord* rec = recordOf(hit.m_hitCollisionObject); rec && !rec->colliders.empty())
                    out->push_back({mine, rec->colliders[0]});
                return m_closestHitFraction;  // every trigger on the way counts, not only the first
            }
        } crossed;
        crossed.me = r.body.get();
        crossed.pairs = world_->getPairCache();
        crossed.out = &swept_;
        crossed.mine = r.colliders[0];
        // The cast needs a convex shape, which the dynamic test above is there to ensure:
        // kinematicChanged() rebuilds a body with a triangle mesh before it turns dynamic.
        world_->convexSweepTest(static_cast<const btConvexShape*>(r.parts[0].shape.get()), from, to, crossed, 0.f);
    }
}

void PhysicsWorld::step() {
    if (contacts_.dispatching()) {
        log("physics: step() refused inside a contact callback");
        return;
    }
    // Moves asked for in syncBeforeStep() need the bodies, so anything pending is built first.
    flush();
    syncBeforeStep();
    stepping_ = true;
    // With 0 as the maximum number of substeps, Bullet takes one step of exactly the given length
    // and carries no leftover time over.
    world_->stepSimulation(static_cast<btScalar>(kFixedStep), 0, static_cast<btScalar>(kFixedStep));
    stepping_ = false;
    syncAfterStep();
    // Runs after syncAfterStep(), so a body that was put back to goodPose has covered no distance
    // and crosses nothing.
    sweepTriggers();
    contacts_.collect(*dispatcher_, swept_);
    ++steps_;
}

void PhysicsWorld::dispatchContacts() { contacts_.dispatch(); }

}  // namespace engine::detail
