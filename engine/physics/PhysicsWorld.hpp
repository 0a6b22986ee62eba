// The Bullet world behind physics(): the bodies made from the scene's components, keeping them and the
// transforms in step, ray casts, and the contact tracker (inside the physics folder only).
//
// Components tell the world when they join (onEnable), leave (onDisable) or change. Joining and
// changes are applied lazily, by flush(), before each step, ray cast and body access, so that the order
// in which a scene's components wake does not matter. Leaving takes effect at once.
#pragma once

#include "engine/physics/BodyRecord.hpp"
#include "engine/physics/ContactTracker.hpp"
#include "engine/physics/DynamicsWorld.hpp"
#include "engine/physics/RaycastHit.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Collider;
class Component;
class Joint;
class HingeJoint;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

// False before physics() is made and after it is gone (components freed at exit must not call in).
bool physicsAlive();

struct JointRecord {
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;  // nullptr: tied to the world
    std::uint32_t generationA = 0;
    std::uint32_t generationB = 0;
    bool enableCollision = false;  // the two bodies still meet
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 gravity);
    void setLayerCollision(int a, int b, bool collide);
    bool layerCollision(int a, int b) const;
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                                      bool hitTriggers);
    void step();
    void dispatchContacts();
    void reset();
    std::uint64_t stepCount() const { return steps_; }

    // Components joining, leaving and changing.
    void addCollider(Collider& collider);
    // quiet: in teardown, the contacts end without exits.
    void removeCollider(Collider& collider, bool quiet = false);
    void colliderChanged(Collider& collider);
    void colliderDestroyed(Collider& collider);
    void forgetCollider(Collider& collider);  // freed without onDisable/onDestroy (scene teardown)
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void bodyChanged(Rigidbody& body);          // shape or mass: made again
    void bodySettingsChanged(Rigidbody& body);  // drag, gravity, constraints, detection: applied in place
    void kinematicChanged(Rigidbody& body);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);
    void jointChanged(Joint& joint);
    bool isSimulated(const Collider& collider) const;
    bool isSimulated(const Rigidbody& body) const;

    // Applies what joined or changed since the last flush.
    void flush();
    // flush(), then bodies whose transforms code moved jump there.
    void syncTransforms();
    // The Bullet body of a simulated rigid body after a flush, or nullptr.
    btRigidBody* bodyOf(Rigidbody& body);
    // The nearest simulated rigid body on the collider's object or a parent.
    Rigidbody* findOwner(const Collider& collider) const;
    float hingeAngle(const HingeJoint& joint);

    btDiscreteDynamicsWorld& bullet() { return *world_; }
    size_t recordCount() const { return records_.size(); }
    size_t contactPairCount() const { return contacts_.pairCount(); }

private:
    // Decides which pairs the broadphase makes: only those that can give a contact the scene hears of.
    struct PairFilter : btOverlapFilterCallback {
        const PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    bool jointLetsMeet(const BodyRecord& a, const BodyRecord& b) const;
    void regroupFigures();

    void createWorld();
    void destroyWorld();
    BodyRecord& newRecord();
    void destroyRecord(BodyRecord* record);
    void buildRigid(Rigidbody& body);
    void buildOwn(Collider& collider);
    bool addPart(BodyRecord& record, Collider& collider, bool movable);
    void addToWorld(BodyRecord& record);
    void wakeAround(const BodyRecord& record);
    void applySettings(BodyRecord& record);
    void setMotionOfAttached(Rigidbody& body, Motion motion);
    void saveState(BodyRecord& record);
    void removeJointsOf(BodyRecord& record);
    void buildJoint(Joint& joint);
    void destroyJoint(Joint& joint);
    void syncBeforeStep();
    void syncAfterStep();
    void sweepTriggers();
    bool shapeMoved(const BodyRecord& record) const;
    int group(int layer) const { return static_cast<int>(1u << layer); }
    int mask(int layer) const { return static_cast<int>(layerMasks_[static_cast<size_t>(layer)]); }
    void refreshFilter(BodyRecord& record);
    void syncMovedTransforms(bool stepFollows);
    static btTransform colliderFrame(const Collider& collider);
    static std::string describe(const Component& component);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    PairFilter filter_;

    std::vector<std::unique_ptr<BodyRecord>> records_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    std::vector<std::unique_ptr<JointRecord>> jointRecords_;
    ContactTracker contacts_;
    std::vector<ContactTracker::SweptPair> swept_;

    Vector3 gravity_{0.f, -9.81f, 0.f};
    std::array<std::uint32_t, 32> layerMasks_{};
    std::uint32_t nextColliderId_ = 1;
    std::uint32_t nextGeneration_ = 1;
    std::uint64_t steps_ = 0;
    bool dirty_ = false;
    bool figuresChanged_ = false;  // a joint was made or undone since the figures were grouped
    bool stepping_ = false;
};

}  // namespace engine::detail
