// The target-outline system: its two colours and a step that leaves the outline events alone; the level
// pipeline does not run it.
#include "../LevelKit.hpp"

#include "game/core/Components.hpp"
#include "game/effects/OutlineTargetsSystem.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;

namespace {

// Checks the two colours on a system that has not run, then runs the system by itself beside a
// loaded level. The level's own pipeline does not contain it, so the second test puts it in a
// separate group and lets that work on the level's world. The events have to come through the runs
// unchanged.
class OutlineTargets : public ::testing::Test, public test::GameFixture {
protected:
    void SetUp() override {
        test::writeLevelKit(*this);
        test::writeLevel(*this, "Outlines", 1, {});
        load("Outlines");
        frames(1);
    }
};

TEST_F(OutlineTargets, TheStandardYellowAndTheSameYellowFullyTransparent) {
    const OutlineTargetsSystem system;
    const engine::Color on = system.enableColor();
    const engine::Color off = system.disableColor();
    EXPECT_EQ(on.r, 1.f);
    // Compared without a tolerance, so the channel must be this very float, about 0.9216.
    EXPECT_EQ(on.g, 235.f / 255.f);
    EXPECT_EQ(on.b, 4.f / 255.f);
    EXPECT_EQ(on.a, 1.f);
    EXPECT_EQ(off.r, on.r);
    EXPECT_EQ(off.g, on.g);
    EXPECT_EQ(off.b, on.b);
    EXPECT_EQ(off.a, 0.f);
    EXPECT_EQ(system.time(), 0.f);
}

TEST_F(OutlineTargets, TheStepNeitherReadsNorRemovesTheEventsAndIsNotInThePipeline) {
    EXPECT_EQ(test::gameOf(*this)._systems->find<OutlineTargetsSystem>(), nullptr);
    // The group holds the system under test, so run() does not bring in the level's other systems.
    auto group = test::rig<OutlineTargetsSystem>(*this);
    engine::ecs::World& world = *test::gameOf(*this)._world;
    engine::ecs::Entity on = world.newEntity();
    on.get<OutlineTargetsEvent>().Value = true;
    engine::ecs::Entity off = world.newEntity();
    // Asking a new entity for a component adds it, so this call alone makes the event.
    off.get<DisableOutlineTargetsEvent>();
    for (int i = 0; i < 3; ++i) group->run();
    EXPECT_TRUE(on.isAlive());
    EXPECT_TRUE(on.get<OutlineTargetsEvent>().Value);
    EXPECT_TRUE(off.isAlive());
    EXPECT_EQ(group->find<OutlineTargetsSystem>()->time(), 0.f);
}

}  // namespace
