// The level's effect pools: impacts and removals play the next effect of their array, in turn.
#include "../LevelKit.hpp"

#include "engine/render/SceneRender.hpp"
#include "game/core/Components.hpp"
#include "game/effects/Pool.hpp"
#include "game/effects/PoolCollisionFXSystem.hpp"
#include "game/effects/PoolDestroyFXSystem.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using engine::Vector3;

namespace {

// Puts impact and removal events into the level's world, runs a frame and looks at where the
// pooled effects went, whether they play and where the cursors stand. open() comes first in each
// test: it writes a level with the wanted number of effects, loads it and starts play. Impacts and
// removals have a system, an array and a cursor each. An event lives on an entity of its own,
// which is gone once its system has handled it.
class Pools : public ::testing::Test, public test::GameFixture {
protected:
    // The counts set the lengths of the two arrays. Without the pool object the level has no
    // arrays at all, which is a different case from arrays of length 0.
    void open(int impacts, int removals, bool withPool = true) {
        test::writeLevelKit(*this);
        std::vector<test::Json> objects;
        if (withPool) objects.push_back(test::pool(impacts, removals));
        test::writeLevel(*this, "Pools", 99, objects);
        load("Pools");
        frames(1);
        test::startPlay(*this);
    }
    void impact(Vector3 point, Vector3 normal = engine::kUp) const {
        // Nothing plays yet at this point; the event waits in the world for the next frame.
        test::gameOf(*this)._world->newEntity().get<CollisionFXEvent>() = CollisionFXEvent{point, normal};
    }
    void removal(Vector3 position) const { test::gameOf(*this)._world->newEntity().get<DestroyFXEvent>().Position = position; }
    engine::ParticleEffect& effect(const std::string& name) const {
        return *object("FX Pool/" + name).getComponent<engine::ParticleEffect>();
    }
    Vector3 at(const std::string& name) const { return effect(name).transform().position(); }
    // The cursor moves on after each effect played and wraps when the next event finds it past the
    // end, so it can equal the length of the array.
    int impactCursor() const { return test::gameOf(*this)._systems->find<PoolCollisionFXSystem>()->index(); }
    int removalCursor() const { return test::gameOf(*this)._systems->find<PoolDestroyFXSystem>()->index(); }
};

TEST_F(Pools, ThreeImpactsOnTwoEffectsWrapToTheFirst) {
    open(2, 1);
    impact({1.f, 0.f, 0.f});
    impact({2.f, 0.f, 0.f});
    impact({3.f, 0.f, 0.f});
    frames(1);
    EXPECT_EQ(at("Impact 0"), Vector3(3.f, 0.f, 0.f)) << "moved again by the third, unstopped";
    EXPECT_EQ(at("Impact 1"), Vector3(2.f, 0.f, 0.f));
    EXPECT_TRUE(effect("Impact 0").isPlaying());
    EXPECT_TRUE(effect("Impact 1").isPlaying());
    // With two effects the first impact takes 0, the second takes 1 and leaves the cursor at 2,
    // and the third wraps to 0 and leaves it at 1.
    EXPECT_EQ(impactCursor(), 1);
    EXPECT_EQ(test::countOf<CollisionFXEvent>(*this), 0u) << "every handled event entity is gone";
}

TEST_F(Pools, AnImpactFacesAlongItsNormalARemovalKeepsItsRotation) {
    open(1, 1);
    // Read before the frame, so that it is the rotation the removal effect had before it was
    // played.
    const engine::Quaternion authored = effect("Removal 0").transform().rotation();
    impact({0.f, 1.f, 0.f}, engine::kUp);
    removal({4.f, 5.f, 6.f});
    frames(1);
    // Looking straight up leaves the roll about that axis open, so just the forward axis is
    // compared.
    const Vector3 forward = effect("Impact 0").transform().forward();
    EXPECT_NEAR(forward.y, 1.f, 1e-5f) << "forward axis straight up";
    EXPECT_EQ(at("Removal 0"), Vector3(4.f, 5.f, 6.f));
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared with 1, not the components.
    EXPECT_LT(1.f - std::abs(glm::dot(effect("Removal 0").transform().rotation(), authored)), 1e-6f);
    EXPECT_TRUE(effect("Removal 0").isPlaying());

    // The array holds one effect, so the cursor wraps and the same effect is turned again, this
    // time sideways.
    impact({0.f, 1.f, 0.f}, {1.f, 0.f, 0.f});
    frames(1);
    EXPECT_NEAR(effect("Impact 0").transform().forward().x, 1.f, 1e-5f);
}

TEST_F(Pools, EventsOfSeveralPhysicsStepsAllPlayInTheNextFrame) {
    open(3, 1);
    impact({1.f, 0.f, 0.f});
    // Physics steps alone do not play the events; they pile up until the frame below handles all
    // three in the order they were made.
    fixedSteps(1);
    impact({2.f, 0.f, 0.f});
    fixedSteps(1);
    impact({3.f, 0.f, 0.f});
    frames(1);
    EXPECT_EQ(at("Impact 0"), Vector3(1.f, 0.f, 0.f));
    EXPECT_EQ(at("Impact 1"), Vector3(2.f, 0.f, 0.f));
    EXPECT_EQ(at("Impact 2"), Vector3(3.f, 0.f, 0.f));
    // Equal to the length of the array: the wrap waits for the next impact.
    EXPECT_EQ(impactCursor(), 3);
}

TEST_F(Pools, TheTwoCursorsAreIndependent) {
    open(2, 2);
    impact({1.f, 0.f, 0.f});
    removal({5.f, 0.f, 0.f});
    removal({6.f, 0.f, 0.f});
    removal({7.f, 0.f, 0.f});
    frames(1);
    EXPECT_EQ(impactCursor(), 1);
    EXPECT_EQ(removalCursor(), 1);
    // Three removals on two effects go 0, 1, 0, so the last one has moved the first effect again,
    // while the single impact left its own cursor at 1.
    EXPECT_EQ(at("Removal 0"), Vector3(7.f, 0.f, 0.f));
    EXPECT_EQ(test::countOf<DestroyFXEvent>(*this), 0u);
}

TEST_F(Pools, AnUnsetSlotPlaysNothingFromThenOn) {
    open(2, 1);
    // Unset after loading and before the first impact, so the cursor reaches the gap with the
    // second event.
    test::gameOf(*this)._scene->Pool->CollisionFX[1] = nullptr;
    impact({1.f, 0.f, 0.f});
    impact({2.f, 0.f, 0.f});
    impact({3.f, 0.f, 0.f});
    frames(1);
    EXPECT_EQ(at("Impact 0"), Vector3(1.f, 0.f, 0.f));
    EXPECT_EQ(impactCursor(), 1) << "the cursor stays on the unset slot";
    EXPECT_EQ(test::countOf<CollisionFXEvent>(*this), 0u) << "the events are destroyed all the same";
    impact({4.f, 0.f, 0.f});
    frames(1);
    // The cursor still stands on the gap, so effect 0 does not get its turn and stays where the
    // first impact put it.
    EXPECT_EQ(at("Impact 0"), Vector3(1.f, 0.f, 0.f));
}

TEST_F(Pools, WithoutAPoolTheEventsAreDropped) {
    open(0, 0, false);
    impact({1.f, 0.f, 0.f});
    removal({1.f, 0.f, 0.f});
    frames(1);
    EXPECT_EQ(test::countOf<CollisionFXEvent>(*this), 0u);
    EXPECT_EQ(test::countOf<DestroyFXEvent>(*this), 0u);
}

TEST_F(Pools, AnEmptyArrayPlaysNothing) {
    open(0, 0);
    impact({1.f, 0.f, 0.f});
    removal({1.f, 0.f, 0.f});
    frames(1);
    EXPECT_EQ(test::countOf<CollisionFXEvent>(*this), 0u);
    // There is no slot to play, so the cursors do not move, and the events are removed even so.
    EXPECT_EQ(impactCursor(), 0);
    EXPECT_EQ(removalCursor(), 0);
}

}  // namespace
