/*
 * Gives a scene test its own empty asset folder and a freshly reset engine. Construction makes a
 * temporary folder with a random suffix, points the asset root at it, clears what earlier tests
 * loaded and logged, and registers the test component; destruction resets the engine again,
 * restores the old root and deletes the folder. A test therefore creates the fixture first, then
 * writes files, then loads them.
 */
#include "SceneFixture.hpp"

#include "engine/platform/Assets.hpp"

#include <fstream>
#include <random>

namespace test {

AssetFolder::AssetFolder() : previous_(engine::assetRoot()) {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("quorvik-scene-test-" + std::to_string(rd()));
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "prefabs");
    std::filesystem::create_directories(root_ / "data");
    engine::setAssetRoot(root_);
    engine::assets().clear();
    engine::scenes().reset();
    engine::scenes().setBuildScenes({});
    Probe::calls().clear();
    registerTestTypes();
}

// Engine state is dropped while the folder still exists. The error_code overload keeps a failed
// delete from throwing out of the destructor.
AssetFolder::~AssetFolder() {
    engine::scenes().reset();
    engine::assets().clear();
    engine::setAssetRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void AssetFolder::write(const std::string& relativePath, const std::string& text) const {
    const auto path = root_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::vector<std::string>& Probe::calls() {
    static std::vector<std::string> log;
    return log;
}

void Probe::describe(engine::Describe<Probe>& d) {
    d.field("label", &Probe::label)
        .field("count", &Probe::count)
        .field("target", &Probe::target)
        .field("other", &Probe::other)
        .field("points", &Probe::points)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint);
}

// Every fixture calls this, but the flag lets the registration run only once per process.
void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::types().component<Probe>("Probe");
}

}  // namespace test
