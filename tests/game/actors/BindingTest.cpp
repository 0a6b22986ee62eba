// Binding actors to the entity world: one entity per actor, at level start for those already in the
// scene and at spawn for each new ball; the alive test the contact bridge applies before every report.
#include "ActorScenes.hpp"
#include "../LevelKit.hpp"

#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"
#include "game/core/Game.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace Quorvik;
using engine::Vector3;
using engine::ecs::typeId;

namespace {

std::vector<engine::ecs::TypeId> types(std::initializer_list<engine::ecs::TypeId> list) { return list; }

// A level that places the game's ball template four times: playable, held (not playable), switched
// off, and inside a switched-off holder.
class LevelStart : public ::testing::Test, public test::GameFixture {
protected:
    LevelStart() {
        test::writeLevelKit(*this);
        auto placed = [](const std::string& name, Vector3 at, bool playable) {
            return test::Json{{"prefab", "prefabs/Ball"},
                              {"name", name},
                              {"position", {at.x, at.y, at.z}},
                              {"override", {{"Ball", {{"_playable", playable}}}, {"Rigidbody", {{"isKinematic", true}}}}}};
        };
        test::Json off = placed("Spare Ball", {2.f, 1.f, 0.f}, true);
        off["active"] = false;
        test::Json holder = {{"name", "Holder"}, {"active", false}, {"children", test::Json::array({placed("Tucked Ball", {3.f, 1.f, 0.f}, true)})}};
        test::writeLevel(*this, "Start", 1,
                         {placed("Scene Ball", {0.f, 1.f, 0.f}, true), placed("Held Ball", {1.f, 1.f, 0.f}, false), off, holder,
                          test::box("Floor", "Floor", {0.f, 0.f, 0.f}, {10.f, 0.2f, 10.f})});
        write("scenes/Menu.json", R"({"objects": [{"name": "Title"}]})");
        load("Start");
    }

    Ball& ballNamed(const std::string& path) const { return *object(path).getComponent<Ball>(); }
    size_t entitiesWith(engine::ecs::TypeId type) const {
        return test::gameOf(*this)._world->filter({type}, {}).count();
    }
};

TEST_F(LevelStart, EachActiveActorInTheSceneGetsExactlyOneEntity) {
    // Only the starts of the frame: the level's Game builds its groups and binds the scene's actors.
    engine::scenes().runStarts();

    Ball& sceneBall = ballNamed("Scene Ball");
    Ball& held = ballNamed("Held Ball");
    ASSERT_TRUE(sceneBall.IsAlive());
    ASSERT_TRUE(held.IsAlive());
    EXPECT_NE(sceneBall.Entity, held.Entity);
    EXPECT_EQ(sceneBall.World, test::gameOf(*this)._world.get());
    EXPECT_EQ(entitiesWith(typeId<ActorRef>()), 2u) << "one entity per active actor, no more";
    EXPECT_EQ(entitiesWith(typeId<BallComponent>()), 1u);

    EXPECT_THAT(sceneBall.Entity.componentTypes(), ::testing::UnorderedElementsAre(typeId<ActorRef>(), typeId<BallComponent>()));
    EXPECT_EQ(sceneBall.Entity.get<BallComponent>().Ball.get(), &sceneBall);
    EXPECT_EQ(sceneBall.Entity.get<BallComponent>().Jumps, 0);
    EXPECT_FALSE(sceneBall.Entity.get<ActorRef>().Value.isSet()) << "left empty by the binding";
    EXPECT_EQ(held.Entity.componentTypes(), types({typeId<ActorRef>()})) << "a ball that is not playable";

    EXPECT_FALSE(ballNamed("Spare Ball").IsAlive()) << "switched off at level start: not bound";
    EXPECT_FALSE(ballNamed("Holder/Tucked Ball").IsAlive()) << "inside a switched-off holder: not bound";
}

TEST_F(LevelStart, LaterFramesAndSpawnsBindNothingTwice) {
    frames(1);
    const engine::ecs::Entity held = ballNamed("Held Ball").Entity;
    test::startPlay(*this);
    frames(10);
    EXPECT_EQ(ballNamed("Held Ball").Entity, held) << "bound once, kept";
    // Switching a ball on after the start binds nothing by itself.
    object("Spare Ball").setActive(true);
    frames(1);
    EXPECT_FALSE(ballNamed("Spare Ball").IsAlive());

    // A thrown ball is bound by the spawn, once.
    const size_t actors = entitiesWith(typeId<ActorRef>()), balls = entitiesWith(typeId<BallComponent>());
    test::gameOf(*this)._world->newEntity().get<SpawnEvent>().Point = Vector3{0.f, 5.f, 0.f};
    frames(1);
    EXPECT_EQ(entitiesWith(typeId<ActorRef>()), actors + 1);
    EXPECT_EQ(entitiesWith(typeId<BallComponent>()), balls + 1);
}

TEST_F(LevelStart, AfterTheLevelUnloadsItsActorsFailTheAliveTest) {
    frames(1);
    Ball& held = ballNamed("Held Ball");
    const std::shared_ptr<engine::ecs::World> world = test::gameOf(*this)._world;
    const engine::ecs::Entity handle = held.Entity;
    // The held ball is kept across the load, so its handlers can still be called; the next scene has no
    // Game of its own that would bind it again.
    engine::scenes().dontDestroyOnLoad(held.object());
    engine::Collider& own = *held.object().getComponent<engine::Collider>();

    load("Menu");
    frames(1);

    EXPECT_TRUE(world->isDestroyed());
    EXPECT_EQ(world->aliveCount(), 0u);
    EXPECT_FALSE(handle.isAlive());
    EXPECT_FALSE(handle.has<ActorRef>());
    ASSERT_EQ(held.World, world.get()) << "still names the world it was bound in";
    EXPECT_FALSE(held.IsAlive());
    // Reports into a destroyed world are ignored: no component lands anywhere.
    engine::Collision report;
    report.collider = &own;
    report.contacts = {{{0.f, 1.f, 0.f}, {0.f, 1.f, 0.f}, 0.f}};
    held.onCollisionEnter(report);
    held.onTriggerEnter(own);
    EXPECT_FALSE(handle.has<CollisionEvent>());
    EXPECT_EQ(world->aliveCount(), 0u);
}

// --- the alive test, case by case, on a world of the test's own ---------------------------------------

struct AliveCase {
    const char* name;
    std::function<void(Ball&, engine::ecs::World&)> setup;
    bool alive;
};

std::ostream& operator<<(std::ostream& out, const AliveCase& c) { return out << c.name; }

class AliveTable : public ::testing::TestWithParam<AliveCase>, public test::GameFixture {};

TEST_P(AliveTable, ReportsLandOnlyOnALiveEntity) {
    const AliveCase& c = GetParam();
    test::loadEmptyScene(*this);
    auto world = std::make_unique<engine::ecs::World>();
    Ball& ball = test::cloneBall({0.f, 5.f, 0.f});
    engine::Collider& other = *ball.object().getComponent<engine::Collider>();
    c.setup(ball, *world);

    EXPECT_EQ(ball.IsAlive(), c.alive);
    engine::Collision report;
    report.collider = &other;
    report.contacts = {{{0.f, 1.f, 0.f}, {0.f, 1.f, 0.f}, 0.f}};
    const size_t entities = world->isDestroyed() ? 0 : world->aliveCount();
    ball.onCollisionStay(report);
    ball.onTriggerExit(other);

    EXPECT_EQ(ball.Entity.has<CollisionEvent>(), c.alive);
    EXPECT_EQ(ball.Entity.has<TriggerEvent>(), c.alive);
    if (!world->isDestroyed()) {
        EXPECT_EQ(world->aliveCount(), entities) << "a report never makes an entity";
        EXPECT_EQ(world->filter({typeId<CollisionEvent>()}, {}).count(), c.alive ? 1u : 0u);
        EXPECT_EQ(world->filter({typeId<TriggerEvent>()}, {}).count(), c.alive ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AliveTable,
    ::testing::Values(AliveCase{"Unbound", [](Ball&, engine::ecs::World&) {}, false},
                      AliveCase{"Bound", [](Ball& b, engine::ecs::World& w) { b.Init(w); }, true},
                      AliveCase{"EntityDestroyed",
                                [](Ball& b, engine::ecs::World& w) {
                                    b.Init(w);
                                    b.Entity.destroy();
                                },
                                false},
                      AliveCase{"IdTakenByAnotherEntity",
                                [](Ball& b, engine::ecs::World& w) {
                                    b.Init(w);
                                    b.Entity.destroy();
                                    w.newEntity().get<ActorRef>();  // same id, next generation
                                },
                                false},
                      AliveCase{"AllComponentsRemoved",
                                [](Ball& b, engine::ecs::World& w) {
                                    b.Init(w);
                                    b.Entity.remove<BallComponent>();
                                    b.Entity.remove<ActorRef>();  // the last one: the entity is gone
                                },
                                false},
                      AliveCase{"WorldDestroyed",
                                [](Ball& b, engine::ecs::World& w) {
                                    b.Init(w);
                                    w.destroy();
                                },
                                false}),
    [](const ::testing::TestParamInfo<AliveCase>& row) { return std::string(row.param.name); });

}  // namespace
