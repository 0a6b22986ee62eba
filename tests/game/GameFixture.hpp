// A tiny world and a step function: a scene from a few lines of JSON, in a throwaway asset folder
// that also holds the game's real data, stepped frame by frame through the engine's real frame.
#pragma once

#include "engine/platform/GameLoop.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test {

class GameFixture {
public:
    GameFixture();
    ~GameFixture();
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    // Writes an asset (relative to the asset folder), e.g. "scenes/Level.json".
    void write(const std::string& relativePath, const std::string& text) const;
    // Loads a scene now (throws engine::LoadError).
    void load(const std::string& sceneName);
    // Runs whole frames of 1/60 s.
    void frames(int count = 1);
    // One whole frame that lasts `realSeconds` of real time (game time is capped per frame as usual).
    void frameOf(double realSeconds);
    // One whole frame of 1/60 s whose platform events `push` gives to input() after the frame's input
    // start, as the window does: they go through the frame's own UI dispatch.
    void frameWithInput(const std::function<void()>& push);
    // Only the fixed-step part of a frame, `count` times: fixed-step callbacks, one physics step, its
    // contact callbacks. Only the physics steps' clock moves on; the per-frame callbacks do not run.
    void fixedSteps(int count = 1);

    engine::Scene& scene() const { return *engine::scenes().activeScene(); }
    engine::SceneObject& object(const std::string& path) const;
    // Every log line since the fixture started.
    const std::vector<std::string>& logLines() const { return log_; }
    bool logged(const std::string& line) const;

private:
    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
    engine::GameLoop loop_;
    std::vector<std::string> log_;
    int sink_ = 0;
};

}  // namespace test
