// The entity world: handles, components, the alive test and the component type names.
#include "engine/ecs/Ecs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace engine::ecs;

namespace quorvik_test {
struct BallComponent {
    int jumps;
};
// Gives the name tests a type whose argument has a namespace of its own.
template <class T>
struct Wrapped {
    T inner;
};
}  // namespace quorvik_test

namespace {
struct Position {
    float x, y;
};
struct Tag {};

// Every kind of field a game component holds, all of which must start out zero or empty.
struct Record {
    int count;
    float speed;
    bool active;
    std::array<float, 3> direction;
    std::string name;
    std::vector<int> targets;
    Entity target;
    Position* cached;
};

// Records whether its own entity still passes the alive test at the moment the component goes away.
struct Watcher {
    Entity self;
    std::vector<bool>* log;
    // A component starts out zeroed, so log is null until a test assigns a Watcher with a real
    // one. Without the check, destroying an unassigned component would write through null.
    ~Watcher() {
        if (log) log->push_back(self.isAlive());
    }
};

// Takes a copy to sort, so lists of types can be compared without relying on the order in which
// componentTypes returns them.
std::vector<TypeId> sorted(std::vector<TypeId> types) {
    std::sort(types.begin(), types.end());
    return types;
}
}  // namespace

TEST(World, GetOrAddReturnsZeroedComponent) {
    World world;
    Entity e = world.newEntity();
    Position& p = e.get<Position>();
    EXPECT_EQ(p.x, 0.f);
    p.x = 3;
    EXPECT_EQ(e.get<Position>().x, 3.f);
    EXPECT_TRUE(e.has<Position>());
    // Position was the only component, and an entity does not outlive the removal of its last one.
    e.remove<Position>();
    EXPECT_FALSE(e.isAlive());
}

TEST(World, NewComponentHasEveryFieldZeroOrEmptyEvenInAReusedSlot) {
    World world;
    // The target is a live entity, so a handle left over in a reused slot would show up as alive
    // in the checks below.
    const Record dirtyValue{7, 2.5f, true, {1.f, 2.f, 3.f}, "dirty", {1, 2, 3}, world.newEntity(), nullptr};
    Entity kept = world.newEntity();
    kept.get<Record>() = dirtyValue;
    Entity removed = world.newEntity();
    removed.get<Tag>();  // keeps the entity alive without its record
    removed.get<Record>() = dirtyValue;
    removed.remove<Record>();  // its storage is reused by the next record

    Entity fresh = world.newEntity();
    // Neither entity has a record at this point, so get adds one to each: fresh asks first, then
    // removed, which had a dirty record before.
    for (Entity e : {fresh, removed}) {
        const Record& r = e.get<Record>();
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.speed, 0.f);
        EXPECT_FALSE(r.active);
        EXPECT_EQ(r.direction, (std::array<float, 3>{0.f, 0.f, 0.f}));
        EXPECT_TRUE(r.name.empty());
        EXPECT_TRUE(r.targets.empty());
        EXPECT_FALSE(r.target.isAlive());
        EXPECT_EQ(r.cached, nullptr);
    }
    // The record that was never removed must come through the reuse next to it unchanged.
    EXPECT_EQ(kept.get<Record>().name, "dirty");
}

TEST(World, GetOnAnExistingComponentKeepsItsValue) {
    World world;
    Entity e = world.newEntity();
    e.get<quorvik_test::BallComponent>().jumps = 4;
    e.get<Position>();  // another type in between must not disturb it
    EXPECT_EQ(e.get<quorvik_test::BallComponent>().jumps, 4);
}

TEST(World, ComponentsOfDifferentEntitiesAreSeparate) {
    World world;
    std::vector<Entity> entities;
    for (int i = 0; i < 100; ++i) {
        entities.push_back(world.newEntity());
        entities.back().get<quorvik_test::BallComponent>().jumps = i;
    }
    // Removing from the middle moves other values inside the pool; each keeps its own.
    for (int i = 0; i < 100; i += 3) entities[static_cast<size_t>(i)].destroy();
    for (int i = 0; i < 100; ++i) {
        const Entity e = entities[static_cast<size_t>(i)];
        if (i % 3 == 0) {
            EXPECT_FALSE(e.isAlive()) << i;
        } else {
            // ASSERT stops the test here, so get is not called on a handle that turned out to be
            // dead.
            ASSERT_TRUE(e.isAlive()) << i;
            EXPECT_EQ(e.get<quorvik_test::BallComponent>().jumps, i);
        }
    }
    // The loop destroyed 0, 3, up to 99, which is 34 entities, and 100 - 34 = 66.
    EXPECT_EQ(world.aliveCount(), 66u);
}

TEST(World, FreedIdsAreReusedWithANewGeneration) {
    World world;
    Entity a = world.newEntity();
    a.get<Tag>();
    a.destroy();
    Entity b = world.newEntity();
    // The id alone does not identify an entity. The generation tells the old holder of an id from
    // the new one.
    EXPECT_EQ(b.id, a.id);
    EXPECT_NE(b.generation, a.generation);
    EXPECT_FALSE(a.isAlive());
    EXPECT_TRUE(b.isAlive());

    // The stale handle sees nothing of the entity that now holds its id.
    b.get<Position>().x = 1;
    EXPECT_FALSE(a.has<Position>());
    a.remove<Position>();
    // Destroying through the stale handle must be refused as well, or it would end b, which has
    // the same id.
    a.destroy();
    EXPECT_TRUE(b.isAlive());
    EXPECT_TRUE(b.has<Position>());

    // The id freed by removing the last component is reused the same way.
    b.remove<Position>();
    Entity c = world.newEntity();
    EXPECT_EQ(c.id, b.id);
    EXPECT_NE(c.generation, b.generation);
    // The id is now on its third holder, and the generation must differ from both earlier ones,
    // not just flip between two values.
    EXPECT_NE(c.generation, a.generation);
    EXPECT_FALSE(b.isAlive());
}

TEST(World, HasAndRemove) {
    World world;
    Entity e = world.newEntity();
    EXPECT_FALSE(e.has<Position>());
    e.remove<Position>();  // removing what is not there changes nothing
    // An entity without components is alive. What ends it is taking away its last component, not
    // having none, so the removal above must not count.
    EXPECT_TRUE(e.isAlive());
    e.get<Position>();
    e.get<Tag>();
    e.remove<Position>();
    EXPECT_FALSE(e.has<Position>());
    EXPECT_TRUE(e.has<Tag>());
    EXPECT_TRUE(e.isAlive());
    e.remove<Tag>();  // the last one
    EXPECT_FALSE(e.isAlive());
    EXPECT_FALSE(e.has<Tag>());
    EXPECT_EQ(world.aliveCount(), 0u);
}

TEST(World, DestroyEntityRemovesAllItsComponents) {
    World world;
    Entity e = world.newEntity();
    e.get<Position>();
    e.get<Tag>();
    Entity other = world.newEntity();
    other.get<Position>().x = 5;
    e.destroy();
    EXPECT_FALSE(e.isAlive());
    // The one Position left belongs to other.
    EXPECT_EQ(world.pool<Position>().size(), 1u);
    EXPECT_EQ(world.pool<Tag>().size(), 0u);
    // Removal can move values inside a pool, so other must still find its own value after e's was
    // taken out.
    EXPECT_EQ(other.get<Position>().x, 5.f);
    e.destroy();  // a second destroy of a dead handle is harmless
    EXPECT_TRUE(other.isAlive());
}

TEST(World, DestroyingTheWorldDestroysAllEntitiesAndEveryHandleFails) {
    World world;
    std::vector<Entity> handles;
    for (int i = 0; i < 10; ++i) {
        handles.push_back(world.newEntity());
        handles.back().get<Position>();
        // Every second entity gets another component, so the world has to clear entities of
        // different make-up.
        if (i % 2) handles.back().get<Tag>();
    }
    handles.push_back(world.newEntity());  // one without components
    world.destroy();
    EXPECT_TRUE(world.isDestroyed());
    EXPECT_EQ(world.aliveCount(), 0u);
    // The World object still answers questions after destroy; its pools are empty rather than
    // gone.
    EXPECT_EQ(world.pool<Position>().size(), 0u);
    for (const Entity& e : handles) {
        EXPECT_FALSE(e.isAlive());
        EXPECT_FALSE(e.has<Position>());
        EXPECT_TRUE(e.componentTypes().empty());
        EXPECT_EQ(e.world(), nullptr);
    }
}

TEST(World, HandlesOfAWorldThatIsGoneFail) {
    Entity e;
    {
        World world;
        e = world.newEntity();
        e.get<Tag>();
        EXPECT_TRUE(e.isAlive());
    }
    World next;  // may sit at the same address; the handle still must not find it
    Entity fresh = next.newEntity();
    // Both worlds start numbering alike, so id and generation match exactly. Only the world's
    // serial in the handle tells the two entities apart.
    EXPECT_EQ(fresh.id, e.id);
    EXPECT_EQ(fresh.generation, e.generation);
    EXPECT_FALSE(e.isAlive());
    EXPECT_EQ(e.world(), nullptr);
    EXPECT_TRUE(fresh.isAlive());
}

// The alive test, case by case.
struct AliveCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and get both worlds as
    // arguments.
    Entity (*make)(World& world, World& other);
    bool alive;
};

class AliveTest : public ::testing::TestWithParam<AliveCase> {};

TEST_P(AliveTest, Case) {
    // Each case gets two new worlds, which are still there when the handle is tested, so a dead
    // result does not come from a world that went out of scope.
    World world;
    World other;
    EXPECT_EQ(GetParam().make(world, other).isAlive(), GetParam().alive);
}

// Each row builds one handle and says whether it counts as alive. The rows that expect false break
// one condition at a time: no world, a dead entity, an old generation, an id unknown to the world,
// or a destroyed world.
INSTANTIATE_TEST_SUITE_P(
    World, AliveTest,
    ::testing::Values(
        AliveCase{"EmptyHandle", [](World&, World&) { return Entity{}; }, false},
        AliveCase{"FreshWithoutComponents", [](World& w, World&) { return w.newEntity(); }, true},
        AliveCase{"WithComponent",
                  [](World& w, World&) {
                      Entity e = w.newEntity();
                      e.get<Tag>();
                      return e;
                  },
                  true},
        AliveCase{"Destroyed",
                  [](World& w, World&) {
                      Entity e = w.newEntity();
                      e.get<Tag>();
                      e.destroy();
                      return e;
                  },
                  false},
        AliveCase{"LastComponentRemoved",
                  [](World& w, World&) {
                      Entity e = w.newEntity();
                      e.get<Tag>();
                      e.remove<Tag>();
                      return e;
                  },
                  false},
        AliveCase{"OldGenerationOfAReusedId",
                  [](World& w, World&) {
                      Entity e = w.newEntity();
                      e.destroy();
                      // Takes over the freed id, so the id of e is alive again but under a newer
                      // generation.
                      w.newEntity().get<Tag>();
                      return e;
                  },
                  false},
        AliveCase{"SameIdAliveOnlyInAnotherWorld",
                  [](World& w, World& o) {
                      Entity e = w.newEntity();
                      e.get<Tag>();
                      o.newEntity().get<Tag>();  // same id and generation over there
                      e.destroy();
                      return e;
                  },
                  false},
        AliveCase{"IdNeverCreatedInItsWorld",
                  [](World& w, World& o) {
                      // Three entities come first, so the fourth has an id beyond anything in the
                      // other world, where nothing was created.
                      for (int i = 0; i < 3; ++i) w.newEntity();
                      Entity e = w.newEntity();
                      // Points the handle at the other world. The alive test has to check the
                      // range of the id before it looks the entity up.
                      e.worldSerial = o.serial();
                      return e;
                  },
                  false},
        AliveCase{"WorldDestroyed",
                  [](World& w, World&) {
                      Entity e = w.newEntity();
                      e.get<Tag>();
                      w.destroy();
                      return e;
                  },
                  false}),
    [](const ::testing::TestParamInfo<AliveCase>& row) { return std::string(row.param.name); });

TEST(World, AnEntityBeingDestroyedIsNotAlive) {
    // Declared before the world and so destroyed after it: a Watcher still in the world at that
    // point would write into this list.
    std::vector<bool> seen;
    World world;
    {
        Entity removed = world.newEntity();
        removed.get<Tag>();
        removed.get<Watcher>() = Watcher{removed, &seen};
        seen.clear();          // the temporary's destructor
        removed.remove<Watcher>();  // a plain removal: the entity lives on
    }
    {
        Entity destroyed = world.newEntity();
        destroyed.get<Tag>();
        destroyed.get<Watcher>() = Watcher{destroyed, &seen};
        // Takes off only the newest entry. The true from the first block has to stay for the
        // comparison at the end.
        seen.pop_back();  // the temporary's destructor
        destroyed.destroy();
    }
    // In the plain removal the entity still counted as alive while its component was destroyed. In
    // the destroy it was already dead by then, so code that runs from a component's destructor
    // cannot use the handle.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(World, ComponentTypesListsWhatTheEntityCarries) {
    World world;
    Entity e = world.newEntity();
    e.get<Position>();
    e.get<quorvik_test::BallComponent>();
    e.get<Tag>();
    e.remove<Tag>();
    EXPECT_EQ(sorted(e.componentTypes()), sorted({typeId<Position>(), typeId<quorvik_test::BallComponent>()}));
    Entity bare = world.newEntity();
    EXPECT_TRUE(bare.componentTypes().empty());
    // A handle that belongs to no world gives an empty list too, with no check needed by the
    // caller.
    EXPECT_TRUE(Entity{}.componentTypes().empty());
}

TEST(World, TypeIdsAreDenseAndStable) {
    const TypeId a = typeId<Position>();
    const TypeId b = typeId<quorvik_test::BallComponent>();
    EXPECT_NE(a, b);
    EXPECT_EQ(typeId<Position>(), a);
    // Ids stay below the count, so a table of typeCount() entries can be indexed by any id handed
    // out so far.
    EXPECT_LT(a, typeCount());
    EXPECT_LT(b, typeCount());
}

// Type names as the debug viewer and the traces print them.
struct NameCase {
    TypeId type;
    const char* full;
    const char* brief;
};

class TypeNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TypeNameTest, FullAndShortName) {
    EXPECT_EQ(typeName(GetParam().type), GetParam().full);
    EXPECT_EQ(shortTypeName(GetParam().type), GetParam().brief);
}

// The brief name drops the leading namespaces but keeps those inside template arguments. An
// unnamed namespace is spelled {anonymous} in the full name, and a built-in type has the same name
// in both forms.
INSTANTIATE_TEST_SUITE_P(
    World, TypeNameTest,
    ::testing::Values(NameCase{typeId<quorvik_test::BallComponent>(), "quorvik_test::BallComponent", "BallComponent"},
                      NameCase{typeId<Position>(), "{anonymous}::Position", "Position"},
                      NameCase{typeId<int>(), "int", "int"},
                      NameCase{typeId<quorvik_test::Wrapped<quorvik_test::BallComponent>>(),
                               "quorvik_test::Wrapped<quorvik_test::BallComponent>",
                               "Wrapped<quorvik_test::BallComponent>"}));
