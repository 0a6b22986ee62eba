// Scene components: behaviour attached to a scene object, with the engine's lifecycle callbacks.
//
// Lifecycle: awake (once, the first time the object is active in a live scene), onEnable, start (once,
// before the first update), then per frame update and lateUpdate, per physics step fixedUpdate, and
// the contact callbacks; onDisable when the component or its object stops being active; onDestroy
// once, at the end of the frame in which destruction was asked for (or when its scene unloads).
#pragma once

#include "engine/scene/Object.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
namespace detail {
class ContactTracker;
}

class SceneObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;

// What a timed routine waits for before its step runs.
struct Wait {
    enum class Kind { Frame, Seconds };
    Kind kind = Kind::Frame;
    double seconds = 0.0;

    static Wait frame() { return {Kind::Frame, 0.0}; }
    static Wait forSeconds(double gameSeconds) { return {Kind::Seconds, gameSeconds}; }
};

class Component : public Object {
public:
    Component() = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Read in every update pass for every component: the owner's active-in-hierarchy flag is read
    // through a pointer to it, so the check needs no call.
    bool isActiveAndEnabled() const { return enabled_ && !isDestroyed() && ownerActive_ && *ownerActive_; }

    // The registered type name ("Ball"), or "Component" for an unregistered type.
    const std::string& typeName() const;

    // Starts a timed routine owned by this component: after `wait`, `step` runs (in the frame's routine
    // pass). A routine ends without running when its object is deactivated or destroyed first.
    void startRoutine(Wait wait, std::function<void()> step);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    // The default step marks itself, so the frame stops calling components without a physics step.
    virtual void fixedUpdate() { fixedUpdateEmpty_ = true; }
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // The default contact callbacks mark themselves too, so that the contact dispatch stops calling them.
    virtual void onTriggerEnter(Collider&) { contactCallbacksEmpty_ |= kTriggerEnter; }
    virtual void onTriggerStay(Collider&) { contactCallbacksEmpty_ |= kTriggerStay; }
    virtual void onTriggerExit(Collider&) { contactCallbacksEmpty_ |= kTriggerExit; }
    virtual void onCollisionEnter(const Collision&) { contactCallbacksEmpty_ |= kCollisionEnter; }
    virtual void onCollisionStay(const Collision&) { contactCallbacksEmpty_ |= kCollisionStay; }
    virtual void onCollisionExit(const Collision&) { contactCallbacksEmpty_ |= kCollisionExit; }
    // Flat 2D triggers (engine/physics/Physics2D.hpp).
    virtual void onTriggerEnter2D(Collider2D&) {}
    virtual void onTriggerExit2D(Collider2D&) {}

private:
    friend class SceneObject;
    friend class SceneManager;

    SceneObject* object_ = nullptr;
    const bool* ownerActive_ = nullptr;  // the owner's active-in-hierarchy flag
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool fixedUpdateEmpty_ = false;

    friend class detail::ContactTracker;
    enum : std::uint8_t {
        kTriggerEnter = 1,
        kTriggerStay = 2,
        kTriggerExit = 4,
        kCollisionEnter = 8,
        kCollisionStay = 16,
        kCollisionExit = 32,
    };
    std::uint8_t contactCallbacksEmpty_ = 0;  // the contact callbacks found to be the empty defaults
};

}  // namespace engine
