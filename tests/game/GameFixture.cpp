/*
 * Puts the engine's process-wide services into a known state for one test and steps them by hand.
 * The constructor copies the game's assets to a temporary folder, makes that the asset root and
 * resets the services; the destructor clears the world and puts the old root back. In between, a
 * test writes its files, loads a scene by name, then advances whole frames or bare fixed steps.
 * Because those services are shared, two fixtures must not be alive at once.
 */
#include "GameFixture.hpp"

#include "app/Registration.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Settings.hpp"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace test {

GameFixture::GameFixture() : previousRoot_(engine::assetRoot()) {
    std::random_device rd;
    // The random suffix keeps test processes running side by side apart; the copy below throws if
    // a file is already there.
    root_ = std::filesystem::temp_directory_path() / ("quorvik-game-test-" + std::to_string(rd()));
    // The game's own assets, so that tests can name real prefabs and data.
    std::filesystem::copy(QUORVIK_ASSETS_DIR, root_, std::filesystem::copy_options::recursive);
    engine::setAssetRoot(root_);
    engine::assets().clear();
    engine::scenes().reset();
    engine::scenes().setBuildScenes({});
    engine::services().clear();
    engine::tweens().clear();
    engine::physics().reset();
    engine::time().reset();
    // A fixed seed makes random draws repeat from run to run.
    engine::random().seed(1);
    engine::input().reset();
    // A test that switched the sound off must not silence the next one.
    engine::audio().setBusMuted(engine::AudioBus::Effects, false);
    engine::audio().setBusMuted(engine::AudioBus::Music, false);
    engine::audio().resetCounts();
    engine::openSettingsInMemory();
    engine::setLogToStderr(false);
    // The sink captures this, so it must be removed before log_ is destroyed.
    sink_ = engine::addLogSink([this](std::string_view line) { log_.emplace_back(line); });
    Quorvik::app::registerAllTypes();
}

GameFixture::~GameFixture() {
    engine::scenes().reset();
    engine::tweens().clear();
    engine::physics().reset();
    engine::services().clear();
    engine::assets().clear();
    // Removed after the clearing above, so lines logged during it still land in log_.
    engine::removeLogSink(sink_);
    engine::setLogToStderr(true);
    engine::setAssetRoot(previousRoot_);
    // With an error code, a failed delete does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void GameFixture::write(const std::string& relativePath, const std::string& text) const {
    const auto path = root_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // Replaces a copied asset of the same path; the temporary stream closes here, so the text is
    // on disk before a load.
    std::ofstream(path) << text;
}

void GameFixture::load(const std::string& sceneName) { engine::scenes().loadNow(sceneName); }

void GameFixture::frames(int count) {
    for (int i = 0; i < count; ++i) {
        engine::input().beginFrame();
        loop_.frame(1.0 / 60.0);
    }
}

void GameFixture::frameOf(double realSeconds) {
    engine::input().beginFrame();
    loop_.frame(realSeconds);
}

void GameFixture::frameWithInput(const std::function<void()>& push) {
    engine::input().beginFrame();
    push();
    loop_.frame(1.0 / 60.0);
}

void GameFixture::fixedSteps(int count) {
    for (int i = 0; i < count; ++i) {
        engine::time().beginFixedStep();
        engine::scenes().fixedUpdate();
        // Contacts found by this step are dispatched before the next one begins.
        engine::physics().step();
        engine::physics().dispatchContacts();
        engine::time().endFixedStep();
    }
}

engine::SceneObject& GameFixture::object(const std::string& path) const {
    engine::SceneObject* o = scene().find(path);
    if (!o) throw std::runtime_error("no object \"" + path + "\" in scene " + scene().name());
    return *o;
}

bool GameFixture::logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }

}  // namespace test
