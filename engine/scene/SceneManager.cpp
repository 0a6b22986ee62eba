/*
 * Owns the active scene and a persistent one, and drives their components from waking to
 * destruction. Loads and destructions are requested first and carried out later by
 * applyPendingLoad and flushDestroyed, so callbacks can ask for them while lists are being walked.
 * wake puts components into live_, which the start, fixed, update and late passes walk in order;
 * liveVersion_ must change with every change to live_, because cached sublists depend on it. While
 * building_ is above zero, activation and component changes wake nothing, which lets a clone be
 * completed before its callbacks run.
 */
#include "engine/scene/SceneManager.hpp"

#include "engine/platform/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/AssetLibrary.hpp"
#include "engine/scene/LoadContext.hpp"
#include "engine/scene/Reflection.hpp"
#include "engine/scene/Time.hpp"

#include <algorithm>

namespace engine {

SceneManager& scenes() {
    static SceneManager manager;
    return manager;
}

// The persistent scene is live from the start and has build index -1, as it is not in the build
// list. Object creation falls back to it when there is no active scene.
SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, true)) {}

SceneManager::~SceneManager() = default;

// Reads the list on first use and keeps it. The parse is told not to throw, so broken JSON gives a
// value that is not an object and the list stays empty; entries that are not strings are skipped.
// An empty result is not remembered as read, so the next call tries the asset again.
const std::vector<std::string>& SceneManager::buildScenes() {
    if (buildScenes_.empty()) {
        if (auto text = readAsset("scenes/Build.json")) {
            const Json j = Json::parse(*text, nullptr, false);
            if (j.is_object() && j.contains("scenes") && j["scenes"].is_array())
                for (const auto& s : j["scenes"])
                    if (s.is_string()) buildScenes_.push_back(s.get<std::string>());
            testScenes_.clear();
            if (j.is_object() && j.contains("testScenes") && j["testScenes"].is_array())
                for (const auto& s : j["testScenes"])
                    if (s.is_string()) testScenes_.push_back(s.get<std::string>());
        }
    }
    return buildScenes_;
}

// Calls buildScenes first because that same read fills testScenes_. Positions in the result are
// not build indices: with scenes A, T, B and T a test scene, B is at position 1 here but keeps
// build index 2.
std::vector<std::string> SceneManager::offeredScenes() {
    std::vector<std::string> offered = buildScenes();
    std::erase_if(offered, [&](const std::string& name) {
        return std::find(testScenes_.begin(), testScenes_.end(), name) != testScenes_.end();
    });
    return offered;
}

// Only records the name; a later request before applyPendingLoad replaces it. The running scene
// therefore stays intact until the caller of that method reaches it.
void SceneManager::requestLoad(std::string name) { pendingLoad_ = std::move(name); }

// Turns the index into a name. With three scenes listed, 0 to 2 are accepted, while -1 and 3 are
// logged and leave any earlier request in place.
void SceneManager::requestLoad(int buildIndex) {
    const auto& list = buildScenes();
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) {
        log("scene load refused: no scene with build index " + std::to_string(buildIndex) + " (scenes/Build.json lists " +
            std::to_string(list.size()) + ")");
        return;
    }
    pendingLoad_ = list[static_cast<size_t>(buildIndex)];
}

void SceneManager::requestReload() {
    if (active_) requestLoad(active_->name());
}

// Returns true also when nothing was pending; false means a LoadError was caught, logged and kept
// in lastLoadError_. Other exceptions pass through to the caller.
bool SceneManager::applyPendingLoad() {
    if (!pendingLoad_) return true;
    // The request is taken out before loading, so a scene that fails is not tried again on every
    // call. The local name also outlives the reset of pendingLoad_ inside loadNow.
    const std::string name = std::move(*pendingLoad_);
    pendingLoad_.reset();
    try {
        loadNow(name);
        return true;
    } catch (const LoadError& e) {
        lastLoadError_ = e.what();
        log(e.what());
        return false;
    }
}

void SceneManager::loadNow(const std::string& name) {
    const auto& list = buildScenes();
    const auto it = std::find(list.begin(), list.end(), name);
    // A name outside the build list gets index -1 and is still loaded.
    const int index = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    // Read and check everything first: a scene that fails to load leaves the current one playing.
    std::unique_ptr<Scene> next = buildScene(name, index);
    // Moving active_ out leaves it null during the old scene's teardown callbacks, so an object
    // they create without a parent goes to the persistent scene.
    unload(std::move(active_));
    // Drops any load requested by the old scene's teardown callbacks. Requests made from the new
    // scene's awakes come after this line and are kept for the next applyPendingLoad.
    pendingLoad_.reset();
    active_ = std::move(next);
    goLive(*active_);
    for (auto& [id, listener] : loadedListeners_) listener(*active_);
}

int SceneManager::addLoadedListener(std::function<void(Scene&)> listener) {
    loadedListeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void SceneManager::removeLoadedListener(int id) {
    std::erase_if(loadedListeners_, [id](const auto& l) { return l.first == id; });
}

void SceneManager::goLive(Scene& scene) {
    scene.live_ = true;
    // A snapshot of the roots: an awake may move its object to the persistent scene or make new
    // objects (which are woken as they are made).
    std::vector<Ref<SceneObject>> roots;
    // The snapshot holds Ref rather than plain pointers, so a root that an earlier root's awake
    // has destroyed reads as null below and is skipped.
    for (const auto& o : scene.objects_)
        if (!o->transform().parent()) roots.emplace_back(o.get());
    for (const Ref<SceneObject>& root : roots)
        if (SceneObject* o = root.get()) wake(*o);
}

// Can be called again on a tree that is partly awake: awoken_ and enableCalled_ keep each
// component from getting awake or a second onEnable. Inactive branches are skipped whole and are
// woken when onActiveChanged reports them active.
void SceneManager::wake(SceneObject& root) {
    // Depth first, parents before children, components in their order.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        // Walks by index because an awake may add components to this same object, which would
        // invalidate iterators.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.isDestroyed()) continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                live_.push_back(&c);
                ++liveVersion_;
                c.awake();
            }
            // Checked after awake, which may have disabled the component or deactivated its
            // object; in both cases onEnable waits. A component that begins disabled is awoken all
            // the same.
            if (c.enabled_ && !c.enableCalled_ && o->activeInHierarchy()) enableComponent(c);
        }
        // The children are read after the awakes, so those made there are included. They are
        // pushed last to first, so the stack gives them back first to last.
        const auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
    }
}

void SceneManager::enableComponent(Component& c) {
    // Set before the callback, so a nested wake that reaches this component does not call onEnable
    // again. disableComponent clears it before onDisable for the same reason, which keeps the two
    // calls paired.
    c.enableCalled_ = true;
    c.onEnable();
}

void SceneManager::disableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.onDisable();
}

// Deactivation walks down the tree without waking logic: routines are cancelled for good, not
// paused, and onDisable goes to those that had onEnable. Children whose own active flag is off are
// left out, since they were already inactive before their ancestor changed.
void SceneManager::onActiveChanged(SceneObject& object, bool nowActive) {
    if (building_ > 0) return;
    if (nowActive) {
        wake(object);
        return;
    }
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) {
            stopRoutines(*c);
            disableComponent(*c);
        }
        for (Transform* t : o->transform().children())
            if (t->object().activeSelf()) stack.push_back(&t->object());
    }
}

void SceneManager::onComponentAdded(Component& c) {
    if (building_ > 0) return;
    if (c.object().activeInHierarchy()) wake(c.object());
}

void SceneManager::onEnabledChanged(Component& c) {
    if (building_ > 0) return;
    if (c.enabled_) {
        if (!c.awoken_) {
            wake(c.object());
            return;
        }
        if (!c.enableCalled_) enableComponent(c);
    } else {
        disableComponent(c);
    }
}

SceneObject& SceneManager::createObject(std::string name, Transform* parent) {
    Scene* scene = parent ? &parent->object().scene() : active_.get();
    if (!scene) scene = persistent_.get();
    return scene->createObject(std::move(name), parent);
}

SceneObject& SceneManager::instantiate(const SceneObject& original, Transform* parent) {
    Scene* scene = parent ? &parent->object().scene() : active_.get();
    if (!scene) scene = persistent_.get();
    SceneObject& copy = cloneInto(*scene, original, parent);
    return copy;
}

// Raises building_ around the clone so that cloneInto sees a nonzero count and leaves the waking
// to this method. The copy is then placed first, and its awakes already see the requested position
// and rotation.
SceneObject& SceneManager::instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                       Transform* parent) {
    Scene* scene = parent ? &parent->object().scene() : active_.get();
    if (!scene) scene = persistent_.get();
    ++building_;
    SceneObject* copy = nullptr;
    try {
        copy = &cloneInto(*scene, original, parent);
        copy->transform().setPositionAndRotation(position, rotation);
    } catch (...) {
        --building_;
        throw;
    }
    --building_;
    if (scene->isLive() && copy->activeInHierarchy()) wake(*copy);
    return *copy;
}

// Copies in two passes, because a field may refer to an object that comes later in the tree. If a
// parent's field points at its child, the child's copy must already be in ctx when the field is
// copied; references to objects outside the tree keep pointing at the originals. Throws LoadError
// for a component whose type cannot be made by the registry, after removing the partial copy.
SceneObject& SceneManager::cloneInto(Scene& scene, const SceneObject& original, Transform* parent) {
    ++building_;
    CloneContext ctx;
    struct Pending {
        const Component* source;
        Component* copy;
        const ReflectedType* type;
    };
    std::vector<Pending> pending;
    SceneObject* root = nullptr;
    try {
        // Pass 1: the objects and their components, mapped from originals to copies.
        struct Item {
            const SceneObject* source;
            Transform* parent;
        };
        std::vector<Item> stack{{&original, parent}};
        while (!stack.empty()) {
            const Item item = stack.back();
            stack.pop_back();
            const SceneObject& src = *item.source;
            SceneObject& dst = scene.createObject(src.name, item.parent);
            if (!root) root = &dst;
            dst.tag = src.tag;
            dst.layer = src.layer;
            dst.activeSelf_ = src.activeSelf_;
            dst.refreshActiveInHierarchy();
            dst.transform().setLocalPosition(src.transform().localPosition());
            dst.transform().setLocalRotation(src.transform().localRotation());
            dst.transform().setLocalScale(src.transform().localScale());
            ctx.map(&src, &dst);
            ctx.map(&src.transform(), &dst.transform());
            for (const auto& c : src.components_) {
                if (c->isDestroyed()) continue;
                // Looks up the dynamic type of the component, so a derived class must be
                // registered itself; a registered base is not enough. Record types have no
                // makeComponent and are refused too.
                const ReflectedType* type = types().find(std::type_index(typeid(*c)));
                if (!type || !type->makeComponent)
                    throw LoadError("cannot clone \"" + src.name + "\": its component " + std::string(typeid(*c).name()) +
                                    " is not a registered type");
                std::unique_ptr<Component> made = type->makeComponent();
                Component* copy = made.get();
                // Written straight to the member, so no enable callback is triggered; wake reads
                // it once the copy is complete.
                copy->enabled_ = c->enabled_;
                dst.addComponent(std::move(made));
                ctx.map(c.get(), copy);
                pending.push_back({c.get(), copy, type});
            }
            const auto& kids = src.transform().children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (!(*it)->object().isDestroyed()) stack.push_back({&(*it)->object(), &dst.transform()});
        }
        // Pass 2: fields, with references into the tree pointing at the copies.
        for (const Pending& p : pending)
            for (const FieldInfo& f : p.type->fields) f.copy(p.copy, p.source, ctx);
    } catch (...) {
        // The count is lowered before the cleanup so that it is balanced on this path too. The
        // copies have not been awoken, so destroyNow frees them without calling onDestroy.
        --building_;
        if (root) destroyNow(*root);
        throw;
    }
    --building_;
    // A nonzero count means an outer build is still under way, and waking is left to it. Copies
    // made in a template scene are stored without waking.
    if (building_ == 0 && scene.isLive() && root->activeInHierarchy()) wake(*root);
    return *root;
}

// Marks the whole tree at once, so every Ref into it reads as empty from now on, although the
// memory stays until flushDestroyed.
void SceneManager::markDestroyed(SceneObject& object) {
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->markDestroyRequested();
        for (auto& c : o->components_) c->markDestroyRequested();
        for (Transform* t : o->transform().children()) stack.push_back(&t->object());
    }
}

// Objects in a template scene are freed immediately; in a live scene they are marked and queued,
// so callers further up the stack can still finish using them. A second request for the same
// object does nothing.
void SceneManager::destroy(SceneObject& object) {
    if (object.isDestroyed()) return;
    if (!object.scene().isLive()) {
        destroyNow(object);
        return;
    }
    markDestroyed(object);
    destroyObjects_.emplace_back(&object);
}

void SceneManager::destroy(Component& component) {
    if (component.isDestroyed()) return;
    component.markDestroyRequested();
    destroyComponents_.emplace_back(&component);
}

// Moves the whole tree that contains the object, starting from its topmost parent. Ownership
// passes from one scene to the other without copying, so addresses and Refs stay valid.
void SceneManager::dontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    Scene& from = root->scene();
    if (&from == persistent_.get()) return;
    // Move the whole tree, in creation order, to the persistent scene.
    std::vector<SceneObject*> tree;
    for (const auto& o : from.objects())
        if (o.get() == root || o->transform().isChildOf(root->transform())) tree.push_back(o.get());
    // The tree was collected beforehand because take changes the list that the loop above walks.
    for (SceneObject* o : tree) persistent_->adopt(from.take(*o));
}

void SceneManager::destroyNow(SceneObject& object) {
    // Children first, so that every component sees its parents still in place.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (Transform* t : o->transform().children()) stack.push_back(&t->object());
    }
    // Parents were collected before their descendants, so the reverse order reaches children
    // first. All callbacks run before anything is freed, and onDestroy goes only to components
    // that had awake.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        o->markDestroyRequested();
        for (auto& c : o->components_) {
            c->markDestroyRequested();
            stopRoutines(*c);
            disableComponent(*c);
            if (c->awoken_) c->onDestroy();
        }
    }
    // live_ holds plain pointers, so the components must leave it before their objects are freed
    // below.
    std::erase_if(live_, [&](Component* c) {
        return std::find(order.begin(), order.end(), &c->object()) != order.end();
    });
    ++liveVersion_;
    object.transform().setParent(nullptr, false);
    Scene& scene = object.scene();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        (*it)->transform().setParent(nullptr, false);
        scene.take(**it);  // freed here
    }
}

void SceneManager::destroy(SceneObject& object, double gameSeconds) {
    destroyLater_.emplace_back(&object, time().timePrecise() + gameSeconds);
}

void SceneManager::flushDestroyed() {
    // Timed destructions that are due join this frame's.
    const double now = time().timePrecise();
    std::erase_if(destroyLater_, [&](const std::pair<Ref<SceneObject>, double>& entry) {
        SceneObject* o = entry.first.get();
        if (!o) return true;
        if (entry.second > now) return false;
        destroy(*o);
        return true;
    });
    // Repeats until both queues are empty, because onDisable and onDestroy may request further
    // destructions. Each queue is moved to a local first, so those requests do not alter the list
    // being walked.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (const Ref<Component>& ref : components) {
            // The plain get would return null here, since the component was marked when it was
            // queued.
            Component* c = ref.getEvenIfDestroying();
            if (!c) continue;  // already gone with its object
            stopRoutines(*c);
            disableComponent(*c);
            if (c->awoken_) c->onDestroy();
            std::erase(live_, c);
            ++liveVersion_;
            SceneObject& owner = c->object();
            std::erase_if(owner.components_, [c](const auto& owned) { return owned.get() == c; });
            owner.componentsChanged();
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (const Ref<SceneObject>& ref : objects)
            if (SceneObject* o = ref.getEvenIfDestroying()) destroyNow(*o);
    }
}

// Tears a scene down in stages: everything is marked, then all components are disabled, then all
// awoken ones get onDestroy, and only then is memory freed. Callbacks can thus still reach
// neighbours by address, while a Ref to anything in the scene already reads as empty.
void SceneManager::unload(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // Components still pending destruction in this scene go with it.
    std::erase_if(destroyComponents_, [&](const Ref<Component>& r) {
        Component* c = r.getEvenIfDestroying();
        return !c || &c->object().scene() == scene.get();
    });
    std::erase_if(destroyObjects_, [&](const Ref<SceneObject>& r) {
        SceneObject* o = r.getEvenIfDestroying();
        return !o || &o->scene() == scene.get();
    });
    for (const auto& o : scene->objects()) {
        o->markDestroyRequested();
        for (auto& c : o->components_) c->markDestroyRequested();
    }
    for (const auto& o : scene->objects())
        for (auto& c : o->components_) {
            stopRoutines(*c);
            disableComponent(*c);
        }
    for (const auto& o : scene->objects())
        for (auto& c : o->components_)
            if (c->awoken_) c->onDestroy();
    std::erase_if(live_, [&](Component* c) { return &c->object().scene() == scene.get(); });
    ++liveVersion_;
    scene.reset();
}

// Returns to an empty state with a fresh persistent scene. The queues are cleared after both
// unloads, so whatever teardown callbacks added is discarded as well. The build list and the
// loaded listeners are kept.
void SceneManager::reset() {
    unload(std::move(active_));
    unload(std::move(persistent_));
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, true);
    routines_.clear();
    pendingLoad_.reset();
    destroyObjects_.clear();
    destroyComponents_.clear();
    destroyLater_.clear();
    live_.clear();
    ++liveVersion_;
}

// --- the frame's callbacks ------------------------------------------------------------------------

void SceneManager::runStarts() {
    // Nearly every live component has started long ago: the pass walks the list of those that had not
    // when live_ last changed, in live_'s order, instead of every live component on every frame.
    if (unstartedVersion_ != liveVersion_) {
        unstarted_.clear();
        // Each entry keeps its position in live_, so the pass can carry on from there if it has to
        // leave the cached list. Components that are inactive or disabled stay listed and start in
        // a later pass.
        for (size_t i = 0; i < live_.size(); ++i)
            if (!live_[i]->started_) unstarted_.emplace_back(live_[i], i);
        unstartedVersion_ = liveVersion_;
    }
    const std::uint64_t version = liveVersion_;
    for (size_t k = 0; k < unstarted_.size(); ++k) {
        Component* c = unstarted_[k].first;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
        if (liveVersion_ == version) continue;
        // The start woke or destroyed components: the rest of the pass walks live_ as it is now, from
        // the place after this one; components woken during a start get theirs in the same pass,
        // before any update.
        for (size_t i = unstarted_[k].second + 1; i < live_.size(); ++i) {
            Component* next = live_[i];
            if (!next->started_ && next->isActiveAndEnabled()) {
                next->started_ = true;
                next->start();
            }
        }
        return;
    }
}

void SceneManager::fixedUpdate() {
    // Most components have no fixed-step callback: the pass walks the list of those that may have
    // one, in live_'s order, instead of touching every live component on every step.
    if (fixedLiveVersion_ != liveVersion_) {
        fixedLive_.clear();
        for (size_t i = 0; i < live_.size(); ++i)
            if (!live_[i]->fixedUpdateEmpty_) fixedLive_.emplace_back(live_[i], i);
        fixedLiveVersion_ = liveVersion_;
    }
    // Fixes the end of the pass, so components woken by a callback wait for the next step.
    const size_t n = live_.size();
    const std::uint64_t version = liveVersion_;
    for (size_t k = 0; k < fixedLive_.size(); ++k) {
        Component* c = fixedLive_[k].first;
        if (!c->started_ || c->fixedUpdateEmpty_ || !c->isActiveAndEnabled()) continue;
        c->fixedUpdate();
        // The list itself is left alone because this loop is still walking it; the impossible
        // version number only makes the next pass rebuild it.
        if (c->fixedUpdateEmpty_) fixedLiveVersion_ = ~std::uint64_t{0};  // found empty: the next pass drops it
        if (liveVersion_ == version) continue;
        // The callback woke or destroyed components: the rest of the pass walks live_ as it is now,
        // from the place after this one, as far as the components live at the start of the pass.
        for (size_t i = fixedLive_[k].second + 1; i < n && i < live_.size(); ++i) {
            Component* next = live_[i];
            if (next->started_ && !next->fixedUpdateEmpty_ && next->isActiveAndEnabled()) next->fixedUpdate();
        }
        return;
    }
}

void SceneManager::update() {
    runStarts();
    // Taken after runStarts, so components started just now are updated in this same frame, while
    // those woken during the updates wait for the next one.
    const size_t n = live_.size();
    for (size_t i = 0; i < n && i < live_.size(); ++i) {
        Component* c = live_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->update();
    }
}

void SceneManager::lateUpdate() {
    const size_t n = live_.size();
    for (size_t i = 0; i < n && i < live_.size(); ++i) {
        Component* c = live_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
    }
}

void SceneManager::startRoutine(Component& owner, Wait wait, std::function<void()> step) {
    // Stores the owner twice: the Ref tells whether it is still alive, and the plain address lets
    // stopRoutines match an owner already marked for destruction, for which the Ref reads as
    // empty.
    Routine r{Ref<Component>(&owner), &owner, wait, time().timePrecise() + wait.seconds, time().frameCount(),
              std::move(step)};
    routines_.push_back(std::move(r));
}

// Only sets a flag, since it may be called from a step that runRoutines is executing; runRoutines
// erases the entries at its end.
void SceneManager::stopRoutines(const Component& owner) {
    for (Routine& r : routines_)
        if (r.ownerAddress == &owner) r.cancelled = true;
}

void SceneManager::runRoutines() {
    const size_t n = routines_.size();
    const double now = time().timePrecise();
    const long frame = time().frameCount();
    for (size_t i = 0; i < n; ++i) {
        Routine& r = routines_[i];
        if (r.cancelled) continue;
        Component* owner = r.owner.get();
        // An inactive object cancels the routine, whereas a component that is merely disabled
        // keeps its routines running.
        if (!owner || !owner->object().activeInHierarchy()) {
            r.cancelled = true;
            continue;
        }
        // A frame wait started in frame 40 is due from frame 41 on. The small tolerance absorbs
        // rounding in timed waits: a resumeAt of 0.30000000000000004 is due when now is 0.3.
        const bool due = r.wait.kind == Wait::Kind::Frame ? frame > r.startFrame : now + 1e-9 >= r.resumeAt;
        if (!due) continue;
        // Cancelled and moved out before the call, because a step that starts a routine may make
        // routines_ reallocate and leave r dangling. Nothing may use r after step().
        r.cancelled = true;
        auto step = std::move(r.step);
        step();  // may start routines: they are appended and wait for a later pass
    }
    std::erase_if(routines_, [](const Routine& r) { return r.cancelled; });
}

}  // namespace engine
