// What a field needs while a scene, prefab or data asset is read (name lookups, assets, errors), and
// while an object tree is cloned (the map from originals to their copies).
#pragma once

#include "engine/scene/Reflection.hpp"

#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Scene;

class LoadContext {
public:
    LoadContext(std::string file, Scene* scene, SceneObject* prefabRoot = nullptr)
        : file_(std::move(file)), scene_(scene), prefabRoot_(prefabRoot) {}

    const std::string& file() const { return file_; }
    // Inside a prefab, names are looked up from its root.
    void setPrefabRoot(SceneObject* root) { prefabRoot_ = root; }

    [[noreturn]] void fail(const std::string& path, const std::string& message) const;

    // An object of the file being read by name or path, or a prefab's root by "@prefabs/Name".
    SceneObject& object(const std::string& reference, const std::string& path);
    // A data asset ("@data/StaticData") of a registered record type.
    void* asset(std::type_index type, const std::string& reference, const std::string& path);

private:
    std::string file_;
    Scene* scene_;
    SceneObject* prefabRoot_;
};

class CloneContext {
public:
    void map(const Object* original, Object* copy) { copies_[original] = copy; }
    // The copy of an original inside the cloned tree; the original itself when it lies outside.
    template <class T>
    T* remap(T* original) const {
        if (!original) return nullptr;
        auto it = copies_.find(static_cast<const Object*>(original));
        return it == copies_.end() ? original : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Object*, Object*> copies_;
};

}  // namespace engine
