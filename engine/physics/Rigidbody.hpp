// A rigid body: makes its object (and the colliders on it and its children) move under gravity, forces
// and contacts, or, when kinematic, follow its transform and push other bodies without being pushed.
//
// The body's pose is its object's transform: code that moves the transform teleports the body before the
// next step (or ray cast); after each step a dynamic body writes its pose back. A body of one collider
// turns about that collider's centre; a compound about its object's origin.
//
// Values that are not finite (velocity, angular velocity, position, rotation, force) are refused with one
// log line and the body keeps what it had. A body the step itself breaks (non-finite, or moved so far in
// one step that Bullet drops it) goes back to its pose before the step, at rest, with one log line.
#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/Codecs.hpp"

#include <cstdint>

namespace engine {

namespace detail {
class PhysicsWorld;
class ContactTracker;
struct BodyRecord;
}  // namespace detail

// Discrete checks for contacts at the end of each step; the continuous modes also sweep the body along
// its motion, so that a small fast ball cannot pass through a thin collider. All three continuous modes
// sweep against every other collider (static, kinematic and dynamic). Sweeping needs a body made of one
// convex shape (a compound body is stepped discretely).
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

enum class ForceMode {
    Force,           // mass * distance / time², spread over the next step
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, whatever the mass
    Acceleration     // distance / time², spread over the next step, whatever the mass
};

// Axes the body may not move along or turn about. Combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

template <>
struct EnumNames<CollisionDetectionMode> {
    static std::vector<std::pair<std::string, CollisionDetectionMode>> list() {
        return {{"Discrete", CollisionDetectionMode::Discrete},
                {"Continuous", CollisionDetectionMode::Continuous},
                {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}};
    }
};
template <>
struct EnumNames<ForceMode> {
    static std::vector<std::pair<std::string, ForceMode>> list() {
        return {{"Force", ForceMode::Force},
                {"Impulse", ForceMode::Impulse},
                {"VelocityChange", ForceMode::VelocityChange},
                {"Acceleration", ForceMode::Acceleration}};
    }
};
template <>
struct EnumNames<RigidbodyConstraints> {
    static std::vector<std::pair<std::string, RigidbodyConstraints>> list() {
        using C = RigidbodyConstraints;
        return {{"None", C::None},
                {"FreezePositionX", C::FreezePositionX},
                {"FreezePositionY", C::FreezePositionY},
                {"FreezePositionZ", C::FreezePositionZ},
                {"FreezeRotationX", C::FreezeRotationX},
                {"FreezeRotationY", C::FreezeRotationY},
                {"FreezeRotationZ", C::FreezeRotationZ},
                {"FreezePosition", C::FreezePosition},
                {"FreezeRotation", C::FreezeRotation},
                {"FreezeAll", C::FreezeAll}};
    }
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // Per-second slowing of linear and angular motion (0: none).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void setCollisionDetectionMode(CollisionDetectionMode mode);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints constraints);

    // World units per second; radians per second about each world axis. Setting wakes the body.
    Vector3 velocity() const;
    void setVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 angularVelocity);
    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // The body's pose in the simulation (the transform's, once it was written back).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body (and its transform) at once.
    void setPosition(Vector3 position);
    void setRotation(Quaternion rotation);
    // Moves the body to this pose during the next step: a kinematic body sweeps there, pushing what it
    // meets; a dynamic body is placed there. The transform follows after the step.
    void movePosition(Vector3 position);
    void moveRotation(Quaternion rotation);

    // Asleep: at rest for a while (a kinematic body: not moved for a while), so the step skips it until
    // something touches, moves or wakes it.
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(Describe<Rigidbody>& d) {
        d.field("mass", &Rigidbody::mass_)
            .field("isKinematic", &Rigidbody::isKinematic_)
            .field("useGravity", &Rigidbody::useGravity_)
            .field("velocity", &Rigidbody::velocity_)
            .field("angularVelocity", &Rigidbody::angularVelocity_)
            .field("drag", &Rigidbody::drag_)
            .field("angularDrag", &Rigidbody::angularDrag_)
            .field("collisionDetectionMode", &Rigidbody::collisionDetectionMode_)
            .field("constraints", &Rigidbody::constraints_);
    }

private:
    friend class detail::PhysicsWorld;
    friend class detail::ContactTracker;

    bool refuse(const char* what, Vector3 value, Vector3 kept) const;

    float mass_ = 1.f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    Vector3 velocity_{0.f};  // the starting values, and the last known ones while out of the simulation
    Vector3 angularVelocity_{0.f};
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

    // Simulation bookkeeping, owned by the physics world.
    detail::BodyRecord* record_ = nullptr;
    int index_ = -1;  // slot in the world's list while simulated
    bool rebuild_ = false;
    bool hasMove_ = false;  // a movePosition/moveRotation waits for the next step
    Vector3 movePosition_{0.f};
    Quaternion moveRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 pendingForce_{0.f};  // forces asked for before the body was built
    Vector3 pendingTorque_{0.f};
};

}  // namespace engine
