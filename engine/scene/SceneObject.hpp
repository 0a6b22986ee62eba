// A scene object: name, tag, layer, active flag, a transform in the hierarchy, and its components.
#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

namespace detail {
// One address per component type: the key of a scene object's type lookups.
template <class T>
inline constexpr char componentTypeKey = 0;
}  // namespace detail

class SceneObject final : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag;  // "Untagged" when none
    int layer = 0;    // 0..31

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Kept as a flag: activation and reparenting bring the subtree up to date.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Switches the object on or off; components of the subtree get onEnable/onDisable as their
    // active-in-hierarchy state changes.
    void setActive(bool active);
    bool compareTag(std::string_view t) const { return tag == t; }

    SceneObject* parent() const;
    std::vector<SceneObject*> children() const;
    // A descendant by name, or by a path of names separated by '/'.
    SceneObject* find(std::string_view path) const;

    // The first component that is a T (a derived type counts). The first match by type is remembered
    // per type until the list changes; only when that one is being destroyed is the list searched again.
    template <class T>
    T* getComponent() const {
        const void* key = &detail::componentTypeKey<T>;
        for (const TypeHit& hit : typeHits_) {
            if (hit.key != key) continue;
            if (!hit.component) return nullptr;
            if (!hit.component->isDestroyed()) return static_cast<T*>(hit.cast);
            return findComponent<T>();
        }
        Component* first = nullptr;
        T* cast = nullptr;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) {
                first = c.get();
                cast = t;
                break;
            }
        typeHits_.push_back({key, first, cast});
        if (first && first->isDestroyed()) return findComponent<T>();
        return cast;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        forEachComponent<T>([&out](T& t) { out.push_back(&t); });
        return out;
    }
    // Calls f for each component that is a T and is not being destroyed, in the list's order. The
    // matches by type are remembered until the list changes; f must not add or remove components.
    template <class T, class F>
    void forEachComponent(F&& f) const {
        const void* key = &detail::componentTypeKey<T>;
        const TypeList* list = nullptr;
        for (const TypeList& l : typeLists_)
            if (l.key == key) {
                list = &l;
                break;
            }
        if (!list) {
            TypeList made{key, {}};
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) made.matches.push_back({c.get(), t});
            typeLists_.push_back(std::move(made));
            list = &typeLists_.back();
        }
        for (const auto& [component, cast] : list->matches)
            if (!component->isDestroyed()) f(*static_cast<T*>(cast));
    }
    // This object and its descendants, depth first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (T* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->object().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    // Adds a component; in a live scene it is woken and enabled at once when the object is active.
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class SceneManager;
    friend class Scene;
    friend class Transform;

    // A remembered lookup: the first component that is the type (whether or not it is being
    // destroyed), as the cast found it; nullptr when the object has none.
    struct TypeHit {
        const void* key;
        Component* component;
        void* cast;
    };

    // Every component that is the type, as the casts found them.
    struct TypeList {
        const void* key;
        std::vector<std::pair<Component*, void*>> matches;
    };

    template <class T>
    T* findComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    // The component list changed: forget the remembered lookups.
    void componentsChanged() {
        typeHits_.clear();
        typeLists_.clear();
    }
    // Recomputes activeInHierarchy for this object and its subtree from the parent's flag.
    void refreshActiveInHierarchy();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy())
            for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->object().collectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<TypeHit> typeHits_;
    mutable std::vector<TypeList> typeLists_;
};

}  // namespace engine
