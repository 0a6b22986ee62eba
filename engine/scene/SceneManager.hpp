// The scenes of the running game: the loaded scene, the objects kept across loads, the components'
// lifecycle in a fixed order, destruction at the end of the frame, scene loads, timed routines.
#pragma once

#include "engine/scene/Scene.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }

    // Scene names by build index (assets/scenes/Build.json unless set here).
    void setBuildScenes(std::vector<std::string> names) { buildScenes_ = std::move(names); }
    const std::vector<std::string>& buildScenes();
    // The built scenes offered to a player (the list a wrong scene name is answered with): the build list
    // without those Build.json marks as for tests and tools only ("testScenes"), which still load by name
    // and by build index.
    std::vector<std::string> offeredScenes();

    // Asks for a scene to replace the loaded one at the end of this frame; the latest request wins.
    void requestLoad(std::string name);
    void requestLoad(int buildIndex);
    // Asks for the loaded scene to be loaded again from its file by its name (a fresh start of it).
    void requestReload();
    bool hasPendingLoad() const { return pendingLoad_.has_value(); }
    // Replaces the loaded scene now. Throws LoadError, leaving the loaded scene untouched.
    void loadNow(const std::string& name);
    // Step 6 of the frame: the requested load, if any. A failing load is logged and the scene stays.
    // Returns false when a requested load failed.
    bool applyPendingLoad();
    std::string lastLoadError() const { return lastLoadError_; }

    // Called after each scene finished loading (its objects woken and enabled).
    int addLoadedListener(std::function<void(Scene&)> listener);
    void removeLoadedListener(int id);

    // Clones an object tree (a prefab or a live object) into the loaded scene. Fields are copied
    // through the type registry; references inside the tree point into the copy.
    SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // Clone into a given scene (live or not); the loader uses it for prefab instances.
    SceneObject& cloneInto(Scene& scene, const SceneObject& original, Transform* parent);

    SceneObject& createObject(std::string name, Transform* parent = nullptr);

    // Destruction happens at the end of the frame; the object reads as destroyed at once.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Destroys the object once `gameSeconds` of game time have passed (at the end of that frame), whatever
    // becomes of the component that asked; nothing happens if it is gone by then.
    void destroy(SceneObject& object, double gameSeconds);
    void dontDestroyOnLoad(SceneObject& object);

    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Scene* scene : {active_.get(), persistent_.get()}) {
            if (!scene) continue;
            for (const auto& o : scene->objects()) {
                if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
                for (T* t : o->getComponents<T>()) out.push_back(t);
            }
        }
        return out;
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        auto all = findObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // The frame's steps, called by the frame loop in this order.
    void runStarts();
    void fixedUpdate();
    void update();
    void runRoutines();
    void lateUpdate();
    void flushDestroyed();

    // Unloads everything, persistent objects included (shutdown and tests).
    void reset();

    // Internal notifications from objects and components.
    void onActiveChanged(SceneObject& object, bool nowActive);
    void onComponentAdded(Component& component);
    void onEnabledChanged(Component& component);
    void startRoutine(Component& owner, Wait wait, std::function<void()> step);
    void stopRoutines(const Component& owner);
    size_t routineCount() const { return routines_.size(); }

private:
    struct Routine {
        Ref<Component> owner;
        const Component* ownerAddress;
        Wait wait;
        double resumeAt;
        long startFrame;
        std::function<void()> step;
        bool cancelled = false;
    };

    std::unique_ptr<Scene> buildScene(const std::string& name, int buildIndex);
    void goLive(Scene& scene);
    void wake(SceneObject& root);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroyNow(SceneObject& object);
    void unload(std::unique_ptr<Scene> scene);
    void markDestroyed(SceneObject& object);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Component*> live_;  // every woken component, in the order the frame calls them
    std::uint64_t liveVersion_ = 0;  // grows whenever live_ changes
    // The fixed-step pass's list: live_'s components not yet found to have an empty fixed-step
    // callback, with their places in live_; made again from live_ when it has changed.
    std::vector<std::pair<Component*, size_t>> fixedLive_;
    std::uint64_t fixedLiveVersion_ = ~std::uint64_t{0};
    // The start pass's list: live_'s components not started when it was made (a started one never
    // needs it again), with their places in live_; made again from live_ when it has changed.
    std::vector<std::pair<Component*, size_t>> unstarted_;
    std::uint64_t unstartedVersion_ = ~std::uint64_t{0};
    std::vector<Ref<SceneObject>> destroyObjects_;  // refs: an entry may go with a destroyed parent
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::pair<Ref<SceneObject>, double>> destroyLater_;  // object, game time it goes at
    std::optional<std::string> pendingLoad_;
    std::vector<std::string> buildScenes_;
    std::vector<std::string> testScenes_;
    std::string lastLoadError_;
    std::vector<Routine> routines_;
    std::vector<std::pair<int, std::function<void(Scene&)>>> loadedListeners_;
    int nextListener_ = 1;
    int building_ = 0;  // while above zero, new objects and components wait to be woken together
};

SceneManager& scenes();

}  // namespace engine
