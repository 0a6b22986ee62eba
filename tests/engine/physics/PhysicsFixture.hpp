// A tiny world and a step function for the physics tests: objects with components built in code (or a
// scene from a few lines of JSON), stepped as the frame steps them, and the log lines they cause.
#pragma once

#include "engine/physics/Physics.hpp"
#include "engine/platform/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quorvik_test {

using namespace engine;

// Writes every contact callback it receives as "<this object> <callback> <other object>".
class ContactLog : public Component {
public:
    explicit ContactLog(std::vector<std::string>* out = nullptr) : out_(out) {}
    void onCollisionEnter(const Collision& c) override { write("enter", c.object()); last = c; }
    void onCollisionStay(const Collision& c) override { write("stay", c.object()); }
    void onCollisionExit(const Collision& c) override { write("exit", c.object()); }
    void onTriggerEnter(Collider& c) override { write("trigger-enter", c.object()); }
    void onTriggerStay(Collider& c) override { write("trigger-stay", c.object()); }
    void onTriggerExit(Collider& c) override { write("trigger-exit", c.object()); }

    std::vector<std::string> lines;  // without this object's name
    Collision last;                  // the last onCollisionEnter's

private:
    void write(const char* what, const SceneObject& other) {
        lines.push_back(std::string(what) + " " + other.name);
        if (out_) out_->push_back(object().name + " " + what + " " + other.name);
    }
    std::vector<std::string>* out_;
};

// Consecutive repeats folded into one: enter, stay, stay, exit -> enter, stay, exit.
inline std::vector<std::string> folded(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (out.empty() || out.back() != l) out.push_back(l);
    return out;
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPhysicsTypes();
        scenes().reset();
        physics().reset();
        time().reset();
        setLogToStderr(false);
        assetRoot_ = assetRoot();
        sink_ = addLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        scenes().reset();
        physics().reset();
        removeLogSink(sink_);
        setLogToStderr(true);
        setAssetRoot(assetRoot_);
    }

    SceneObject& make(const std::string& name, Vector3 position = Vector3{0.f}, Quaternion rotation = identityRotation(),
                      SceneObject* parent = nullptr) {
        SceneObject& o = scenes().createObject(name, parent ? &parent->transform() : nullptr);
        o.transform().setLocalPosition(position);
        o.transform().setLocalRotation(rotation);
        return o;
    }
    // A static box.
    BoxCollider& box(const std::string& name, Vector3 position, Vector3 size, Quaternion rotation = identityRotation()) {
        SceneObject& o = make(name, position, rotation);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        return c;
    }
    // A 40 x 0.1 x 40 floor whose top is at y = 0.
    BoxCollider& floor(const std::string& name = "Floor") { return box(name, {0.f, -0.05f, 0.f}, {40.f, 0.1f, 40.f}); }
    Rigidbody& ball(const std::string& name, Vector3 position, float radius = 0.25f,
                    CollisionDetectionMode mode = CollisionDetectionMode::ContinuousDynamic, float bounciness = 0.f) {
        SceneObject& o = make(name, position);
        auto& c = o.addComponent<SphereCollider>();
        c.setRadius(radius);
        PhysicMaterial m;
        m.bounciness = bounciness;
        m.bounceCombine = PhysicMaterialCombine::Maximum;
        c.setMaterial(m);
        auto& body = o.addComponent<Rigidbody>();
        body.setCollisionDetectionMode(mode);
        return body;
    }

    // One frame holding one fixed step, as the frame loop runs it.
    void step() {
        scenes().runStarts();
        time().beginFixedStep();
        scenes().fixedUpdate();
        physics().step();
        physics().dispatchContacts();
        time().endFixedStep();
        scenes().flushDestroyed();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    template <class Until>
    int stepUntil(Until until, int limit) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (until()) return i;
        }
        return -1;
    }

    // Loads a scene written as JSON through the scene loader, from a scratch assets folder of this
    // test's own: the tests run as parallel processes, and a shared file would be overwritten mid-read.
    void loadScene(const std::string& json) {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::filesystem::path root = std::filesystem::path(QUORVIK_BINARY_DIR) / "physics-test-assets" / test;
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes" / "PhysicsTest.json") << json;
        setAssetRoot(root);
        scenes().loadNow("PhysicsTest");
    }

    size_t logCount(const std::string& needle) const {
        size_t n = 0;
        for (const auto& l : logLines)
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::string> logLines;

private:
    int sink_ = 0;
    std::filesystem::path assetRoot_;
};

}  // namespace quorvik_test
