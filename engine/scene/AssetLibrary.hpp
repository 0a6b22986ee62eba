// Prefabs (object templates) and data assets, each read once from assets/ and kept for the game's life.
#pragma once

#include "engine/scene/Reflection.hpp"
#include "engine/scene/Scene.hpp"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class AssetLibrary {
public:
    AssetLibrary();
    ~AssetLibrary();

    // The template root of "prefabs/Ball" (file assets/prefabs/Ball.json). Throws LoadError.
    SceneObject& prefab(const std::string& path);
    // The data asset "data/StaticData" (assets/data/StaticData.json) as a record of `type`. Throws LoadError.
    void* dataAsset(std::type_index type, const std::string& path);
    template <class T>
    T& dataAsset(const std::string& path) {
        return *static_cast<T*>(dataAsset(std::type_index(typeid(T)), path));
    }

    // The path a loaded data asset was read from ("data/Levels"), for messages; empty if unknown.
    std::string pathOf(const void* record) const;

    // Forgets every cached asset (tests that rewrite asset files).
    void clear();

private:
    Scene templates_{"Prefabs", -1, false};
    std::unordered_map<std::string, SceneObject*> prefabs_;
    std::vector<std::string> building_;  // prefabs being read, outermost first: a repeat is an include cycle
    struct Data {
        std::type_index type;
        std::shared_ptr<void> record;
    };
    std::unordered_map<std::string, Data> data_;
};

AssetLibrary& assets();

// "@prefabs/Ball" or "prefabs/Ball" -> "prefabs/Ball"; refuses paths that would leave the asset folder.
// Returns an empty string when the reference is not a safe asset path.
std::string normaliseAssetPath(const std::string& reference);
// A scene name is one file name in scenes/: no folders, no "..", not empty.
bool isSafeSceneName(const std::string& name);

// Builds the objects a JSON description lists into `scene` (used for scenes and prefabs; in a
// prefab, references are names below its root). Throws LoadError; nothing it made is left behind.
enum class BuildKind { Scene, Prefab };
void buildObjects(Scene& scene, const Json& descriptions, const std::string& file, const std::string& path, BuildKind kind);

}  // namespace engine
