// A throwaway asset folder for scene tests: write JSON files, load them, inspect what was built.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace test {

class AssetFolder {
public:
    AssetFolder();
    ~AssetFolder();
    void write(const std::string& relativePath, const std::string& text) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

// A component that records its lifecycle calls into a shared log.
struct Probe : engine::Component {
    static std::vector<std::string>& calls();
    std::string label;
    int count = 0;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Probe> other;
    std::vector<engine::Ref<engine::Transform>> points;
    engine::Vector3 offset{0.f};
    engine::Color tint;
    void awake() override { calls().push_back(label + ".awake"); }
    void onEnable() override { calls().push_back(label + ".onEnable"); }
    void start() override { calls().push_back(label + ".start"); }
    void update() override { calls().push_back(label + ".update"); }
    void onDisable() override { calls().push_back(label + ".onDisable"); }
    void onDestroy() override { calls().push_back(label + ".onDestroy"); }
    static void describe(engine::Describe<Probe>& d);
};

void registerTestTypes();

}  // namespace test
