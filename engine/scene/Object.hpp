// Engine objects (scene objects and components) and references to them that know when they are gone.
#pragma once

#include <memory>

namespace engine {

// Base of everything that lives in a scene. Its life token lets references tell a destroyed object.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True once destruction was requested (the object still exists until the end of the frame).
    bool isDestroyed() const { return destroyRequested_; }

    std::weak_ptr<void> lifeToken() const { return life_; }

protected:
    friend class SceneManager;
    friend class SceneObject;
    void markDestroyRequested() { destroyRequested_ = true; }
    void endLife() { life_.reset(); }

private:
    std::shared_ptr<void> life_;
    bool destroyRequested_ = false;
};

// A reference to an engine object that reads as empty once the object is destroyed, as a game
// engine's object references do: `if (ref) ref->...`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = static_cast<const Object*>(object)->lifeToken();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or nullptr when never set, destroyed or pending destruction.
    T* get() const {
        if (!ptr_ || life_.expired()) return nullptr;
        return static_cast<const Object*>(ptr_)->isDestroyed() ? nullptr : ptr_;
    }
    // The object even while its destruction is pending (for teardown paths); nullptr once freed.
    T* getEvenIfDestroying() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }

    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool isSet() const { return ptr_ != nullptr; }  // set, whether alive or not
    T* raw() const { return ptr_; }                  // the address as stored (for identity only)

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
