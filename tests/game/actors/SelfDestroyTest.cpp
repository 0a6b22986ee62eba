// An actor's timed self-destruction: after its delay in game seconds (the time scale applies) the entity
// goes, then the scene object; an entity a system destroyed first is not looked for again.
#include "ActorScenes.hpp"

#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;

namespace {

struct SelfDestroyCase {
    const char* name;
    float delay;       // game seconds
    float timeScale;
    double destroyFirstAt;  // game seconds after the call at which a system destroys the entity; < 0: never
};

std::ostream& operator<<(std::ostream& out, const SelfDestroyCase& c) { return out << c.name; }

class SelfDestroyTable : public ::testing::TestWithParam<SelfDestroyCase>, public test::GameFixture {};

TEST_P(SelfDestroyTable, GoesInTheFirstFrameThatReachesTheDelay) {
    const SelfDestroyCase& c = GetParam();
    test::loadEmptyScene(*this);
    engine::time().setTimeScale(c.timeScale);
    engine::ecs::World world;
    Ball& ball = test::cloneBall({0.f, 1.f, 0.f});
    ball.Rigidbody->setIsKinematic(true);
    ball.Init(world);
    const engine::Ref<engine::SceneObject> object(&ball.object());
    const engine::ecs::Entity entity = ball.Entity;
    engine::ecs::Entity successor;  // takes the freed id when a system destroyed the entity first

    const double start = engine::time().timePrecise();
    ball.SelfDestroy(c.delay);
    double goneAt = -1.0, frameStep = 0.0;
    for (int i = 0; i < 600 && object; ++i) {
        const double now = engine::time().timePrecise();
        if (c.destroyFirstAt >= 0.0 && !successor.isAlive() && now - start >= c.destroyFirstAt) {
            entity.destroy();
            successor = world.newEntity();
            successor.get<ActorRef>();
        }
        frames(1);
        if (!object) {
            goneAt = engine::time().timePrecise();
            frameStep = goneAt - now;
        } else if (c.destroyFirstAt < 0.0) {
            EXPECT_TRUE(entity.isAlive()) << "the entity went before the object, at " << engine::time().timePrecise() - start;
        }
    }

    ASSERT_GE(goneAt, 0.0) << "the object was never destroyed";
    EXPECT_GE(goneAt - start + 1e-9, double(c.delay)) << "too early";
    // The frame before had not reached the delay yet, or was the one that made the call.
    const double before = goneAt - frameStep;
    EXPECT_TRUE(before - start < double(c.delay) || before == start) << "a frame late: " << goneAt - start;
    EXPECT_FALSE(entity.isAlive());
    if (c.destroyFirstAt >= 0.0) {
        EXPECT_TRUE(successor.isAlive()) << "the entity that took the freed id must stay";
        EXPECT_EQ(world.aliveCount(), 1u);
    } else {
        EXPECT_EQ(world.aliveCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfDestroyTable,
                         ::testing::Values(SelfDestroyCase{"OneSecondAtTheGameScale", 1.f, 1.3f, -1.0},
                                           SelfDestroyCase{"HalfASecondUnscaled", 0.5f, 1.f, -1.0},
                                           SelfDestroyCase{"SlowMotion", 0.2f, 0.5f, -1.0},
                                           SelfDestroyCase{"NoDelay", 0.f, 1.3f, -1.0},
                                           SelfDestroyCase{"EntityDestroyedFirstByASystem", 1.f, 1.3f, 0.3},
                                           SelfDestroyCase{"EntityDestroyedAtOnce", 0.5f, 1.f, 0.0}),
                         [](const ::testing::TestParamInfo<SelfDestroyCase>& row) { return std::string(row.param.name); });

}  // namespace
