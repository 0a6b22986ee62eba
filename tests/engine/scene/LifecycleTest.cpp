/*
 * Runs small JSON scenes through the scene system and compares the log of Probe callbacks, in
 * exact order, with what the lifecycle promises. A test writes a scene file, loads it at once with
 * loadNow, then calls the frame's phases by hand: update, runRoutines, flushDestroyed or
 * applyPendingLoad. That makes the state between phases visible, such as an object already marked
 * for destruction but not yet freed. The scenes, clock, services and Probe log are global, so
 * tests clear the log to isolate a phase and put back the time or services they changed.
 */
#include "SceneFixture.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test::AssetFolder;
using test::Probe;

namespace {
// Matches kind anywhere in the entry, label included, so a probe whose label contains the word
// would be dropped too. The remaining calls keep their order.
std::vector<std::string> callsWithout(const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& c : Probe::calls())
        if (c.find(kind) == std::string::npos) out.push_back(c);
    return out;
}
}  // namespace

TEST(Lifecycle, LoadWakesAllThenStartsBeforeFirstUpdate) {
    AssetFolder assets;
    assets.write("scenes/L.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
        {"name": "B", "active": false, "components": [{"type": "Probe", "label": "b"}]},
        {"name": "C", "components": [{"type": "Probe", "label": "c"}]}]})");
    scenes().loadNow("L");
    scenes().update();
    // Awake and onEnable come as a pair per object, but no start runs until all active objects are
    // awake. The inactive B logs nothing.
    EXPECT_EQ(Probe::calls(), (std::vector<std::string>{"a.awake", "a.onEnable", "c.awake", "c.onEnable", "a.start",
                                                         "c.start", "a.update", "c.update"}));
    Probe::calls().clear();
    // Activating an object wakes it at once; its start comes before its first update.
    scenes().activeScene()->find("B")->setActive(true);
    scenes().update();
    // b updates last although B stands second in the file: the order follows when components woke,
    // not where they were written. Its start still comes ahead of the whole update round.
    EXPECT_EQ(Probe::calls(), (std::vector<std::string>{"b.awake", "b.onEnable", "b.start", "a.update", "c.update", "b.update"}));
}

TEST(Lifecycle, DeactivationDisablesSubtreeAndStopsRoutines) {
    AssetFolder assets;
    assets.write("scenes/L.json", R"({"objects": [
        {"name": "P", "components": [{"type": "Probe", "label": "p"}],
         "children": [{"name": "K", "components": [{"type": "Probe", "label": "k"}]}]}]})");
    scenes().loadNow("L");
    scenes().update();
    Probe::calls().clear();
    SceneObject& p = *scenes().activeScene()->find("P");
    auto* k = p.find("K")->getComponent<Probe>();
    bool ran = false;
    // The routine belongs to the child, while only the parent is deactivated below, so ending it
    // depends on the deactivation reaching the subtree.
    k->startRoutine(Wait::frame(), [&] { ran = true; });
    p.setActive(false);
    EXPECT_EQ(Probe::calls(), (std::vector<std::string>{"p.onDisable", "k.onDisable"}));
    // Reactivated before the wait falls due, so a routine that was merely paused would run below
    // and fail the test.
    p.setActive(true);
    time().beginFrame(1.0 / 60);
    scenes().runRoutines();
    EXPECT_FALSE(ran) << "a routine ends when its object is deactivated";
}

TEST(Lifecycle, DestroyHappensAtEndOfFrameAndRefsGoEmpty) {
    AssetFolder assets;
    assets.write("scenes/L.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}],
        "children": [{"name": "Kid", "components": [{"type": "Probe", "label": "kid"}]}]}]})");
    scenes().loadNow("L");
    scenes().update();
    Probe::calls().clear();
    SceneObject& a = *scenes().activeScene()->find("A");
    Ref<Probe> kid = a.find("Kid")->getComponent<Probe>();
    // Only the parent is named, yet the reference to its child must read as empty straight away.
    scenes().destroy(a);
    EXPECT_FALSE(kid) << "reads as gone as soon as destruction is asked for";
    EXPECT_TRUE(kid.getEvenIfDestroying());
    EXPECT_TRUE(Probe::calls().empty());
    scenes().flushDestroyed();
    // Children go before their parent here, the reverse of deactivation, where the parent's
    // onDisable comes first.
    EXPECT_EQ(Probe::calls(), (std::vector<std::string>{"kid.onDisable", "kid.onDestroy", "a.onDisable", "a.onDestroy"}));
    EXPECT_FALSE(kid.getEvenIfDestroying());
    EXPECT_EQ(scenes().activeScene()->find("A"), nullptr);
}

TEST(Lifecycle, RequestedLoadReplacesSceneAtEndOfFrameAndKeepsPersistentObjects) {
    AssetFolder assets;
    assets.write("scenes/One.json", R"({"objects": [{"name": "Old", "components": [{"type": "Probe", "label": "old"}]},
        {"name": "Keeper", "components": [{"type": "Probe", "label": "keeper"}]}]})");
    assets.write("scenes/Two.json", R"({"objects": [{"name": "New", "components": [{"type": "Probe", "label": "new"}]}]})");
    // The position in this list is the build index, so requestLoad(1) below means "Two".
    scenes().setBuildScenes({"One", "Two"});
    scenes().loadNow("One");
    scenes().dontDestroyOnLoad(*scenes().activeScene()->find("Keeper"));
    scenes().update();
    Probe::calls().clear();
    scenes().requestLoad(1);
    EXPECT_EQ(scenes().activeScene()->name(), "One") << "the load waits for the end of the frame";
    EXPECT_TRUE(scenes().applyPendingLoad());
    EXPECT_EQ(scenes().activeScene()->name(), "Two");
    EXPECT_EQ(scenes().activeScene()->buildIndex(), 1);
    // The keeper is missing from the list because it is neither disabled nor woken again by the
    // load. The new probe has no start yet, as no update has followed.
    EXPECT_EQ(callsWithout("update"), (std::vector<std::string>{"old.onDisable", "old.onDestroy", "new.awake", "new.onEnable"}));
    EXPECT_NE(scenes().findObjectOfType<Probe>(), nullptr);
    EXPECT_NE(scenes().persistentScene().find("Keeper"), nullptr);
}

TEST(Routines, WaitFrameAndWaitSecondsOfGameTime) {
    AssetFolder assets;
    assets.write("scenes/L.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
    scenes().loadNow("L");
    auto* probe = scenes().activeScene()->find("A")->getComponent<Probe>();
    // Puts the frame count back to 0, which the frame numbers in the expected log are counted
    // from.
    time().reset();
    time().setTimeScale(2.f);
    std::vector<std::string> log;
    probe->startRoutine(Wait::frame(), [&] { log.push_back("frame@" + std::to_string(time().frameCount())); });
    probe->startRoutine(Wait::forSeconds(0.5), [&] { log.push_back("half@" + std::to_string(time().frameCount())); });
    scenes().runRoutines();  // same frame: nothing due
    EXPECT_TRUE(log.empty());
    // Each frame adds 2/60 of a game second: 14 frames give about 0.467 and the 15th reaches 0.5.
    // Running on to 20 would expose a routine that fires twice.
    for (int frame = 0; frame < 20; ++frame) {
        time().beginFrame(1.0 / 60);
        scenes().runRoutines();
    }
    // At time scale 2, half a game second passes after 15 real frames.
    EXPECT_EQ(log, (std::vector<std::string>{"frame@1", "half@15"}));
    // The clock is global, so a time scale of 2 would otherwise carry over into later tests.
    time().reset();
}

TEST(Services, HoldOneInstancePerTypeAndForgetDestroyedComponents) {
    AssetFolder assets;
    assets.write("scenes/L.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
    scenes().loadNow("L");
    auto* probe = scenes().activeScene()->find("A")->getComponent<Probe>();
    services().set(probe);
    EXPECT_EQ(services().get<Probe>(), probe);
    auto shared = std::make_shared<int>(4);
    services().set(shared);
    // Drops the test's own reference, leaving the service slot as the only owner of the int.
    shared.reset();
    ASSERT_NE(services().get<int>(), nullptr) << "a shared slot keeps its object until replaced";
    EXPECT_EQ(*services().get<int>(), 4);
    scenes().destroy(probe->object());
    // No flushDestroyed has run: asking for the destruction is enough to empty the slot.
    EXPECT_EQ(services().get<Probe>(), nullptr);
    services().clear();
}
