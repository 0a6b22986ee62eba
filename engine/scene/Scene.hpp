// A loaded scene: the objects it owns. Scenes are made and replaced by the SceneManager.
#pragma once

#include "engine/scene/SceneObject.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene {
public:
    // A live scene runs its components' lifecycle; a template scene (prefabs) only stores objects.
    Scene(std::string name, int buildIndex, bool live) : name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLive() const { return live_; }

    // Creates an object in this scene, under `parent` when given (which must belong to this scene).
    SceneObject& createObject(std::string name, Transform* parent = nullptr);

    // Root objects in creation order.
    std::vector<SceneObject*> roots() const;
    // Every object, in creation order (parents before the children made after them).
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    // First object with that name or path ("Spawn Point/Held Ball"); nullptr when none.
    SceneObject* find(std::string_view path) const;

private:
    friend class SceneManager;
    std::unique_ptr<SceneObject> take(SceneObject& object);
    void adopt(std::unique_ptr<SceneObject> object);

    std::string name_;
    int buildIndex_;
    bool live_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace engine
