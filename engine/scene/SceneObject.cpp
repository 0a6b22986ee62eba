/*
 * Keeps each object's active state, component list and place in a scene, and tells the scene
 * manager of changes only when the scene is live. A scene owns its objects in one flat list; the
 * tree exists only as links between their transforms. Effective activity is cached per object and
 * pushed down the tree, so a parent's flag must be current before its children's are computed.
 */
#include "engine/scene/SceneObject.hpp"

#include "engine/scene/Reflection.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), tag("Untagged"), scene_(&scene), transform_(*this) {}

// The body runs before any member is destroyed, so both calls happen while the components still
// exist; components_ then goes before transform_, in reverse order of declaration.
SceneObject::~SceneObject() {
    transform_.endLife();
    endLife();
}

void SceneObject::refreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->object().activeInHierarchy_);
    // An unchanged flag leaves the subtree's flags as they stand.
    if (now == activeInHierarchy_) return;
    // Stored before the recursion because each child reads this flag through its parent.
    activeInHierarchy_ = now;
    for (Transform* child : transform_.children()) child->object().refreshActiveInHierarchy();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Compares the effective state, not activeSelf_: switching off a child of an inactive parent
    // changes its own flag but goes from false to false, so nothing is notified.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    refreshActiveInHierarchy();
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && scene_->isLive()) scenes().onActiveChanged(*this, nowActive);
}

SceneObject* SceneObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->object() : nullptr;
}

std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> out;
    for (Transform* t : transform_.children()) out.push_back(&t->object());
    return out;
}

// For "a/b", head is "a" and the child is searched for "b". If that fails, the loop goes on to the
// next sibling named "a", so duplicate names don't hide a match.
SceneObject* SceneObject::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* t : transform_.children()) {
        SceneObject& child = t->object();
        if (child.isDestroyed() || child.name != head) continue;
        if (slash == std::string_view::npos) return &child;
        if (SceneObject* found = child.find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    c.ownerActive_ = &activeInHierarchy_;
    components_.push_back(std::move(component));
    // Must precede the notification: a remembered "none" for this type would otherwise hide the
    // new component from lookups made during it.
    componentsChanged();
    if (scene_->isLive()) scenes().onComponentAdded(c);
    return c;
}

// --- Component ------------------------------------------------------------------------------------

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::typeName() const {
    static const std::string unregistered = "Component";
    const ReflectedType* type = types().find(std::type_index(typeid(*this)));
    return type ? type->name : unregistered;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before the component is attached, object_ is null and only the flag is stored.
    if (object_ && object_->scene().isLive() && object_->activeInHierarchy()) scenes().onEnabledChanged(*this);
}

void Component::startRoutine(Wait wait, std::function<void()> step) { scenes().startRoutine(*this, wait, std::move(step)); }
void Component::stopAllRoutines() { scenes().stopRoutines(*this); }

// --- Scene ----------------------------------------------------------------------------------------

Scene::~Scene() {
    // Children reference parents through transforms; detach before freeing in any order.
    for (auto& o : objects_) o->transform().setParent(nullptr, false);
    objects_.clear();
}

SceneObject& Scene::createObject(std::string objectName, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(objectName)));
    SceneObject& o = *objects_.back();
    if (parent) o.transform().setParent(parent, false);
    return o;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

// A bare name matches an object at any depth, in list order; a path must start at a root. "door"
// can find a nested door, while "house/door" needs a parentless "house".
SceneObject* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->isDestroyed() || o->name != head) continue;
        if (slash == std::string_view::npos) return o.get();
        if (!o->transform().parent())
            if (SceneObject* found = o->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Hands over ownership of this one object, or null if it isn't listed here. Its descendants stay
// in this scene's list, and its scene_ is unchanged until adopt().
std::unique_ptr<SceneObject> Scene::take(SceneObject& object) {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<SceneObject> owned = std::move(*it);
            objects_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void Scene::adopt(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

}  // namespace engine
