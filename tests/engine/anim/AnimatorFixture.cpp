/*
 * Gives each animator test a world of its own: the constructor points the engine's global asset
 * root at a new temporary folder and resets scenes, time, assets and the call log, and the
 * destructor puts the root back and deletes the folder. Tests write or copy JSON into that folder,
 * build objects with animators, and step time by hand. The test components and behaviours are
 * registered with the engine by name, so that JSON files can refer to them. What animators do to
 * them ends up in the shared call log or in the components' own fields, where tests read it.
 */
#include "AnimatorFixture.hpp"

#include "engine/platform/Assets.hpp"
#include "engine/platform/Log.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace animtest {
namespace {

// Runs from every fixture constructor, but the static flag lets the registrations happen only once
// per process.
void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::registerAnimTypes();
    engine::types().component<Gauge>("Gauge");
    engine::types().component<TestImage>("Image");
    engine::types().component<EventReceiver>("EventReceiver");
    engine::registerStateBehaviour<LogBehaviour>("LogBehaviour");
    engine::registerStateBehaviour<RandomFloats>("RandomFloats");
    // The casts in these callbacks are unchecked: they rely on being handed a component of the
    // type named in the registration.
    engine::registerAnimatedProperty("Gauge", "value", [](engine::Component& c, float v) {
        auto& g = static_cast<Gauge&>(c);
        g.value = v;
        g.writes.push_back(v);
    });
    engine::registerAnimatedProperty("Image", "color.a",
                                     [](engine::Component& c, float a) { static_cast<TestImage&>(c).color.a = a; });
    engine::registerAnimationEvent("EventReceiver", "LoadSceneByAnimator",
                                   [](engine::Component& c) { static_cast<EventReceiver&>(c).LoadSceneByAnimator(); });
    engine::registerAnimationEvent("EventReceiver", "Mark", [](engine::Component& c) { static_cast<EventReceiver&>(c).Mark(); });
}

std::string stateAndTime(const engine::Animator& a) {
    std::ostringstream out;
    out << a.currentState() << "@" << a.normalizedTime();
    return out.str();
}

}  // namespace

// Built on first use and shared by all tests in the process, which is why the fixture clears it.
std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

// Looks up the Animator on its own object and dereferences it directly, so a receiver must sit
// beside one.
void EventReceiver::LoadSceneByAnimator() {
    ++loads;
    calls().push_back("LoadSceneByAnimator in " + stateAndTime(*object().getComponent<engine::Animator>()));
}

void EventReceiver::Mark() { calls().push_back("Mark in " + stateAndTime(*object().getComponent<engine::Animator>())); }

void LogBehaviour::onStateEnter(engine::Animator& animator) {
    ++entries;
    calls().push_back(label + ".enter");
    if (animator.hasParameter("Entries")) animator.setFloat("Entries", static_cast<float>(entries));
}

void LogBehaviour::onStateExit(engine::Animator&) { calls().push_back(label + ".exit"); }

void LogBehaviour::describe(engine::Describe<LogBehaviour>& d) { d.field("label", &LogBehaviour::label); }

// Sets the parameter without asking whether it exists, unlike LogBehaviour, so the controller has
// to declare it.
void RandomFloats::onStateEnter(engine::Animator& animator) { animator.setFloat(parameter, engine::random().range(min, max)); }

void RandomFloats::describe(engine::Describe<RandomFloats>& d) {
    d.field("parameter", &RandomFloats::parameter).field("min", &RandomFloats::min).field("max", &RandomFloats::max);
}

// The old asset root is saved in the initialiser list, before the body replaces it.
AnimatorTest::AnimatorTest() : previous_(engine::assetRoot()) {
    std::random_device rd;
    // The random suffix keeps test processes running at the same time out of each other's folders.
    root_ = std::filesystem::temp_directory_path() / ("quorvik-anim-test-" + std::to_string(rd()));
    std::filesystem::create_directories(root_ / "animations");
    std::filesystem::create_directories(root_ / "scenes");
    engine::setAssetRoot(root_);
    engine::assets().clear();
    engine::scenes().reset();
    engine::time().reset();
    calls().clear();
    registerTestTypes();
    engine::setLogToStderr(false);
    // The line is only a view, so it is copied into a string. The sink captures this and must be
    // removed before the fixture goes.
    sink_ = engine::addLogSink([this](std::string_view line) { logLines.emplace_back(line); });
}

// Removes the sink first, while logLines still exists. Scenes go before assets because animators
// point at loaded controllers.
AnimatorTest::~AnimatorTest() {
    engine::removeLogSink(sink_);
    engine::setLogToStderr(true);
    engine::scenes().reset();
    engine::assets().clear();
    engine::setAssetRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void AnimatorTest::write(const std::string& relativePath, const std::string& text) const {
    const auto path = root_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test loads it.
    std::ofstream(path) << text;
}

void AnimatorTest::copyGameAsset(const std::string& relativePath) const {
    const auto to = root_ / relativePath;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(QUORVIK_ASSETS_DIR) / relativePath, to,
                               std::filesystem::copy_options::overwrite_existing);
}

engine::SceneObject& AnimatorTest::make(const std::string& name, engine::SceneObject* parent) {
    return engine::scenes().createObject(name, parent ? &parent->transform() : nullptr);
}

engine::Animator& AnimatorTest::animate(engine::SceneObject& object, const std::string& controller) {
    auto& animator = object.addComponent<engine::Animator>();
    animator.controller = &engine::loadAnimatorController(controller);
    return animator;
}

// Time advances before the update, so components see the new frame's step: frames(6) covers 0.1 s.
void AnimatorTest::frames(int count) {
    for (int i = 0; i < count; ++i) {
        engine::time().beginFrame(1.0 / 60.0);
        engine::scenes().update();
    }
}

}  // namespace animtest
