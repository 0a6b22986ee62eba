// Filters: the live member set, and what an iteration sees while it changes.
#include "engine/ecs/Ecs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace engine::ecs;

namespace {
struct A {
    int value;
};
struct B {
    int value;
};
struct C {};
struct Keep {};  // keeps an entity alive while a test takes its other components away
struct Hit {
    int amount;
};

// Builds the id lists that World::filter takes. The ids stand in the order written, which
// SameListsInAnyOrderShareOneFilter uses to ask for one filter in two ways.
template <class... I>
std::vector<TypeId> types() {
    return {typeId<I>()...};
}

// Returns the ids in iteration order. The filter is locked only while the loop runs, so it is free
// again when the caller gets the list.
std::vector<EntityId> members(FilterData& filter) {
    std::vector<EntityId> ids;
    for (Entity e : filter.iterate()) ids.push_back(e.id);
    return ids;
}

// get adds the component when the entity has none, so calling it is enough. A mask of 5 adds A and
// C.
void carry(Entity e, unsigned mask) {
    if (mask & 1u) e.get<A>();
    if (mask & 2u) e.get<B>();
    if (mask & 4u) e.get<C>();
}
}  // namespace

// Inc<A, B> Exc<C>, entity by entity.
struct MembershipCase {
    const char* name;
    unsigned carries;  // 1: A, 2: B, 4: C
    bool member;
};

class FilterMembership : public ::testing::TestWithParam<MembershipCase> {};

// The two filters are filled in different ways. The first exists before the entity and must follow
// each added component, while the second is made afterwards and must find the entity that is
// already there. Both have to reach the same answer.
TEST_P(FilterMembership, FilterMadeBeforeAndAfterAgree) {
    World world;
    FilterData& before = world.filter(types<A, B>(), types<C>());
    Entity e = world.newEntity();
    // Gives the row with mask 0 an entity that holds a component and still is no member.
    e.get<Keep>();
    carry(e, GetParam().carries);
    EXPECT_EQ(before.contains(e.id), GetParam().member);
    EXPECT_EQ(before.count(), GetParam().member ? 1u : 0u);

    World late;
    Entity f = late.newEntity();
    f.get<Keep>();
    carry(f, GetParam().carries);
    FilterData& after = late.filter(types<A, B>(), types<C>());
    EXPECT_EQ(after.contains(f.id), GetParam().member);
}

// The last argument turns each row's name into the test name, so the names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Filter, FilterMembership,
                         ::testing::Values(MembershipCase{"Nothing", 0, false}, MembershipCase{"OnlyA", 1, false},
                                           MembershipCase{"OnlyB", 2, false}, MembershipCase{"AB", 3, true},
                                           MembershipCase{"OnlyExcluded", 4, false},
                                           MembershipCase{"AExcluded", 5, false},
                                           MembershipCase{"ABExcluded", 7, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Filter, MembershipFollowsEveryChange) {
    World world;
    FilterData& f = world.filter(types<A, B>(), types<C>());
    Entity e = world.newEntity();
    e.get<Keep>();
    std::vector<bool> log;
    // Asks by id, which stays readable in the handle after destroy(), so the last note can still
    // check that the dead entity has left.
    auto note = [&] { log.push_back(f.contains(e.id)); };
    e.get<A>();
    note();
    e.get<B>();
    note();
    e.get<C>();
    note();
    e.remove<C>();
    note();
    e.remove<A>();
    note();
    e.get<A>();
    note();
    e.destroy();
    note();
    // In order: A alone, A and B, C added, C removed, A removed, A back, destroyed.
    EXPECT_EQ(log, (std::vector<bool>{false, true, false, true, false, true, false}));
    EXPECT_EQ(f.count(), 0u);
}

TEST(Filter, SameListsInAnyOrderShareOneFilter) {
    World world;
    FilterData& f = world.filter(types<A, B>(), types<C>());
    // Addresses are compared, because the lists must lead to the very same filter and not to an
    // equal one. Dropping the excluded type makes a different filter.
    EXPECT_EQ(&world.filter(types<B, A>(), types<C>()), &f);
    EXPECT_NE(&world.filter(types<A, B>(), {}), &f);
    EXPECT_NE(&world.filter(types<A>(), types<C>()), &f);
}

TEST(Filter, AFilterNeedsAnIncludedType) {
    World world;
    // An empty include list is refused when the filter is asked for, not later when it is
    // iterated.
    EXPECT_THROW(world.filter({}, types<C>()), std::invalid_argument);
}

TEST(Filter, IterationHandsOutLiveHandles) {
    World world;
    FilterData& f = world.filter(types<A>(), {});
    for (int i = 0; i < 4; ++i) world.newEntity().get<A>().value = i;
    int sum = 0;
    for (Entity e : f.iterate()) {
        EXPECT_TRUE(e.isAlive());
        EXPECT_EQ(e.world(), &world);
        sum += e.get<A>().value;
    }
    EXPECT_EQ(sum, 0 + 1 + 2 + 3);
}

// Covers the ways of becoming a member: gaining the included type, losing the excluded one, and
// being created. Only first is a member at the start, so the loop body runs once.
TEST(Filter, AMemberAddedDuringIterationJoinsWhenItEnds) {
    World world;
    FilterData& f = world.filter(types<A>(), types<C>());
    Entity first = world.newEntity();
    first.get<A>();
    Entity other = world.newEntity();
    other.get<B>();
    Entity excluded = world.newEntity();
    excluded.get<A>();
    excluded.get<C>();

    std::vector<EntityId> seen;
    for (Entity e : f.iterate()) {
        seen.push_back(e.id);
        other.get<A>();         // joins later
        excluded.remove<C>();   // joins later
        world.newEntity().get<A>();  // a new entity joins later
        EXPECT_FALSE(f.contains(other.id));
        // The count stays at its value from the start of the loop too, so contains and count agree
        // while the filter is locked.
        EXPECT_EQ(f.count(), 1u);
    }
    EXPECT_EQ(seen, (std::vector<EntityId>{first.id}));
    EXPECT_TRUE(f.contains(other.id));
    EXPECT_TRUE(f.contains(excluded.id));
    // The members are first, other, excluded and the entity created in the loop.
    EXPECT_EQ(f.count(), 4u);
    EXPECT_EQ(members(f).size(), 4u);
}

TEST(Filter, RemovingTheIncludedTypeDuringIterationKeepsTheSnapshotOrder) {
    World world;
    FilterData& f = world.filter(types<A>(), {});
    for (int i = 0; i < 6; ++i) {
        Entity e = world.newEntity();
        // Without a second component an entity would die with its last one, and the isAlive check
        // in the loop would fail.
        e.get<Keep>();
        e.get<A>().value = i;
    }
    world.newEntity().destroy();  // a hole in the ids must not matter
    // This iteration has ended before the loop below starts, so it gives the order that the loop
    // must repeat.
    const std::vector<EntityId> snapshot = members(f);

    // Each visited entity loses its A at once; swap-removal would reorder the rest under our feet.
    std::vector<EntityId> seen;
    for (Entity e : f.iterate()) {
        seen.push_back(e.id);
        e.remove<A>();
        EXPECT_TRUE(e.isAlive());
        EXPECT_FALSE(e.has<A>());
    }
    EXPECT_EQ(seen, snapshot);
    EXPECT_EQ(f.count(), 0u);
}

// The iteration has to recognise an entity by more than its id, because a destroyed one's id can
// be in use again before the loop gets there.
TEST(Filter, AnEntityDestroyedDuringIterationIsNotHandedOutAgain) {
    World world;
    FilterData& f = world.filter(types<A>(), {});
    std::vector<Entity> all;
    for (int i = 0; i < 5; ++i) {
        all.push_back(world.newEntity());
        all.back().get<A>().value = i;
    }
    std::vector<int> seen;
    Entity reborn;
    for (Entity e : f.iterate()) {
        seen.push_back(e.get<A>().value);
        if (e == all[1]) {
            all[3].destroy();
            // The freed id is taken at once by a new matching entity: not part of this iteration.
            reborn = world.newEntity();
            reborn.get<A>().value = 30;
            // Confirms that the id really was reused. Without that the test would not cover the
            // case: a loop going by id alone would hand out the value 30 in place of 3.
            EXPECT_EQ(reborn.id, all[3].id);
            e.destroy();  // the current one too
        }
    }
    // Value 1 is there because its entity was destroyed during its own visit, while 3 was
    // destroyed before its turn.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(f.count(), 4u);
    EXPECT_TRUE(f.contains(reborn.id));
    std::vector<int> after;
    for (Entity e : f.iterate()) after.push_back(e.get<A>().value);
    // Sorted because leaving the filter may reorder the members, and only the set matters here.
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (std::vector<int>{0, 2, 4, 30}));
}

TEST(Filter, NestedIterationOfTheSameFilterAppliesChangesAfterTheOuterOne) {
    World world;
    FilterData& f = world.filter(types<A>(), {});
    for (int i = 0; i < 3; ++i) world.newEntity().get<A>();
    std::vector<std::pair<EntityId, EntityId>> pairs;
    for (Entity outer : f.iterate()) {
        for (Entity inner : f.iterate()) {
            pairs.push_back({outer.id, inner.id});
            // The ids of a new world count up from 0, so this runs once, in the first inner loop.
            // The end of that inner loop must not let the new member in, or the outer loop would
            // see a fourth entity.
            if (outer.id == 0 && inner.id == 0) world.newEntity().get<A>();
        }
        EXPECT_EQ(f.count(), 3u) << "still locked by the outer loop";
    }
    // Three outer visits times three inner ones. The entity added on the way appears in neither
    // loop.
    EXPECT_EQ(pairs.size(), 9u);
    EXPECT_EQ(pairs.front(), (std::pair<EntityId, EntityId>{0, 0}));
    EXPECT_EQ(pairs.back(), (std::pair<EntityId, EntityId>{2, 2}));
    EXPECT_EQ(f.count(), 4u);
}

TEST(Filter, AnotherFilterIsNotLockedByIteratingTheFirst) {
    World world;
    FilterData& sources = world.filter(types<A>(), {});
    FilterData& hits = world.filter(types<Hit>(), {});
    for (int i = 1; i <= 3; ++i) world.newEntity().get<A>().value = i;
    std::vector<int> log;
    for (Entity e : sources.iterate()) {
        // hits is not being iterated, so each new Hit joins at once and the count rises 1, 2, 3
        // along with the values of A.
        world.newEntity().get<Hit>().amount = e.get<A>().value;
        EXPECT_EQ(hits.count(), static_cast<size_t>(e.get<A>().value));
    }
    for (Entity h : hits.iterate()) log.push_back(h.get<Hit>().amount);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

// Locking belongs to a single filter, not to the world: the same change to A and B shows at once
// in one filter and waits in the other.
TEST(Filter, OneFilterLockedWhileAnOverlappingOneChangesAtOnce) {
    World world;
    FilterData& onlyA = world.filter(types<A>(), {});
    FilterData& aWithoutB = world.filter(types<A>(), types<B>());
    Entity e = world.newEntity();
    e.get<A>();
    for (Entity it : onlyA.iterate()) {
        it.get<B>();
        EXPECT_FALSE(aWithoutB.contains(e.id));
        it.remove<B>();
        EXPECT_TRUE(aWithoutB.contains(e.id));
        // B is already gone, so this takes the last component and with it the entity, which the
        // check after the loop confirms. The locked filter still lists its id until the loop ends.
        it.remove<A>();
        EXPECT_FALSE(aWithoutB.contains(e.id));
        EXPECT_TRUE(onlyA.contains(e.id)) << "locked: leaves when the iteration ends";
    }
    EXPECT_FALSE(onlyA.contains(e.id));
    EXPECT_FALSE(e.isAlive());
}

TEST(Filter, AnIterationLeftByAnExceptionStillReleasesTheFilter) {
    World world;
    FilterData& f = world.filter(types<A>(), {});
    world.newEntity().get<A>();
    try {
        for (Entity e : f.iterate()) {
            (void)e;
            // This member is still waiting to join when the exception leaves the loop. Unwinding
            // has to release the lock and apply the waiting change, which gives the count of 2
            // below.
            world.newEntity().get<A>();
            throw std::runtime_error("system failed");
        }
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(f.count(), 2u);
    world.newEntity().get<A>();
    EXPECT_EQ(f.count(), 3u) << "changes apply at once again";
}

TEST(Filter, WorldDestroyedDuringIterationEmptiesTheFilterAfterwards) {
    World world;
    FilterData& f = world.filter(types<A>(), {});
    for (int i = 0; i < 3; ++i) world.newEntity().get<A>();
    int seen = 0;
    for (Entity e : f.iterate()) {
        (void)e;
        ++seen;
        // The two entities not yet visited die here, so the loop must end after one visit. The
        // filter itself has to outlive the call, since it is still in use and is asked for its
        // count afterwards.
        world.destroy();
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(f.count(), 0u);
}

namespace {
// Serves only to hold a filter field, so run() is empty and the tests iterate _ab themselves. The
// field is given this so that it belongs to the system, and it can be used once the group's init()
// has run.
class Reader final : public IRunSystem {
public:
    void run() override {}
    Filter<Inc<A, B>, Exc<C>> _ab{this};
};
}  // namespace

TEST(Filter, FilterGetReachesTheSameComponentAsTheHandle) {
    World world;
    SystemGroup group(world);
    Reader& reader = group.add<Reader>();
    group.init();
    std::vector<Entity> all;
    for (int i = 0; i < 4; ++i) {
        all.push_back(world.newEntity());
        all.back().get<A>().value = i;
        all.back().get<B>().value = 10 * i;
        all.back().get<Keep>();
    }
    std::vector<int> seen;
    for (Entity e : reader._ab.iterate()) {
        // Addresses are compared, so get must return the stored component and not a copy. Entity 2
        // has lost its A by the time it is visited, and this call is what adds it back.
        EXPECT_EQ(&reader._ab.get<A>(e), &e.get<A>());
        EXPECT_EQ(&reader._ab.get<B>(e), &e.get<B>());
        reader._ab.get<B>(e).value += 1;
        seen.push_back(reader._ab.get<A>(e).value);
        // A later member loses A: still handed out (the snapshot), where get-or-add gives a fresh one.
        if (e == all[0]) all[2].remove<A>();
        if (e == all[2]) {
            EXPECT_EQ(reader._ab.get<A>(e).value, 0);
        }
    }
    // Entity 2 shows 0 instead of its old 2 because its A was added anew.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 3}));
    // Started as 10 x 3 and raised by one through the filter's get, so the write reached the real
    // component.
    EXPECT_EQ(all[3].get<B>().value, 31);
    EXPECT_TRUE(all[2].has<A>()) << "re-added by get-or-add";
}

// The filter's get must not hold on to an old location of a pool's arrays. The pools grow both
// before and during the iteration, and each lookup is compared with the one through the handle.
TEST(Filter, FilterGetFollowsThePoolsWhileTheyGrowAndMove) {
    World world;
    SystemGroup group(world);
    Reader& reader = group.add<Reader>();
    group.init();  // bound before the pools hold anything
    std::vector<Entity> all;
    for (int i = 0; i < 3000; ++i) {  // the sparse indexes and the value arrays move many times
        all.push_back(world.newEntity());
        all.back().get<A>().value = i;
        all.back().get<B>().value = -i;
    }
    int visited = 0;
    for (Entity e : reader._ab.iterate()) {
        if (visited == 0) {
            // Thousands of entities that are no members move both arrays of A again mid-iteration,
            // and a later member loses A, so the filter's get adds it back there.
            for (int i = 0; i < 5000; ++i) world.newEntity().get<A>().value = 100000 + i;
            all[2000].remove<A>();
        }
        ASSERT_EQ(&reader._ab.get<A>(e), &e.get<A>()) << "member " << visited;
        ASSERT_EQ(&reader._ab.get<B>(e), &e.get<B>()) << "member " << visited;
        // The ids of a new world count up from 0 in order of creation, so the entity's id is also
        // the i that its B was set from.
        EXPECT_EQ(reader._ab.get<B>(e).value, -e.id);
        ++visited;
    }
    // The 5000 entities added in the loop carry A without B, so they never become members.
    EXPECT_EQ(visited, 3000);
    EXPECT_EQ(all[2000].get<A>().value, 0) << "re-added value-initialised";
    EXPECT_EQ(all[2999].get<A>().value, 2999);
}

// A system group and its world can go in either order.
class FilterFieldLifetime : public ::testing::TestWithParam<bool> {};

// Both orders of destruction must work: a filter field may outlive the pools it reads, and a pool
// may outlive the fields bound to it. The parameter is true when the world goes first.
TEST_P(FilterFieldLifetime, GroupAndWorldCanGoInEitherOrder) {
    auto world = std::make_unique<World>();
    auto group = std::make_unique<SystemGroup>(*world);
    Reader& reader = group->add<Reader>();
    group->init();
    Entity e = world->newEntity();
    e.get<A>().value = 7;
    e.get<B>();
    // Uses the field once before anything is torn down, so it is really bound to the world and its
    // pools.
    for (Entity m : reader._ab.iterate()) EXPECT_EQ(reader._ab.get<A>(m).value, 7);
    if (GetParam()) {
        world.reset();
        group.reset();
    } else {
        group.reset();
        world->newEntity().get<A>();  // the pool grows with no filter field left to tell
        world.reset();
    }
    // There is nothing to compare here: the test passes if both orders run through without a
    // crash.
    SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Filter, FilterFieldLifetime, ::testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "WorldFirst" : "GroupFirst"); });

TEST(Filter, MembersChangedDuringIterationsAreHandedOutWhole) {
    World world;
    FilterData& f = world.filter(types<A, B>(), types<C>());
    std::vector<Entity> all;
    for (int i = 0; i < 4; ++i) {
        all.push_back(world.newEntity());
        all.back().get<A>().value = i;
        all.back().get<B>();
    }
    // Every member loses and regains B in an outer and an inner iteration: still members throughout.
    std::vector<Entity> outerSeen, innerSeen;
    for (Entity outer : f.iterate()) {
        outerSeen.push_back(outer);
        // Leaving and rejoining under the lock cancel each other out, so the entity must keep its
        // place and not move to the end.
        outer.remove<B>();
        outer.get<B>();
        for (Entity inner : f.iterate()) {
            innerSeen.push_back(inner);
            // The same for the excluded type: gaining and losing C within the inner loop must
            // leave no trace.
            inner.get<C>();
            inner.remove<C>();
        }
    }
    EXPECT_EQ(outerSeen, all);
    // Four outer visits times four inner ones. Each inner pass must hand out the members in their
    // original order, hence all[i % 4] below.
    ASSERT_EQ(innerSeen.size(), 16u);
    for (size_t i = 0; i < innerSeen.size(); ++i) EXPECT_EQ(innerSeen[i], all[i % 4]);
    std::vector<Entity> after;
    for (Entity e : f.iterate()) after.push_back(e);
    EXPECT_EQ(after, all);
    // Leaving moves the last member into the gap, found by its id: the ids must be whole again.
    all[0].destroy();
    after.clear();
    for (Entity e : f.iterate()) after.push_back(e);
    // The last member, all[3], takes the place of all[0], and the others stay where they were.
    EXPECT_EQ(after, (std::vector<Entity>{all[3], all[1], all[2]}));
    for (size_t i = 1; i < all.size(); ++i) EXPECT_TRUE(f.contains(all[i].id));
}

TEST(Filter, AnEntityDestroyedInANestedIterationIsSkippedByTheOuterOneToo) {
    World world;
    FilterData& f = world.filter(types<A>(), {});
    std::vector<Entity> all;
    for (int i = 0; i < 5; ++i) {
        all.push_back(world.newEntity());
        all.back().get<A>().value = i;
    }
    std::vector<int> outerSeen;
    std::vector<std::vector<int>> innerSeen;
    for (Entity outer : f.iterate()) {
        outerSeen.push_back(outer.get<A>().value);
        innerSeen.emplace_back();
        for (Entity inner : f.iterate()) {
            innerSeen.back().push_back(inner.get<A>().value);
            // This is reached in each of the four outer passes, so all but the first call
            // destroy() on a dead handle, which must change nothing. The first call comes while
            // the outer loop is still at entity 0, so 3 lies ahead of both loops.
            if (inner == all[1]) all[3].destroy();
        }
    }
    EXPECT_EQ(outerSeen, (std::vector<int>{0, 1, 2, 4}));
    // Four inner passes and not five, because the outer loop skips the destroyed entity.
    ASSERT_EQ(innerSeen.size(), 4u);
    for (const auto& seen : innerSeen) EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(f.count(), 4u);
}

TEST(Filter, ATypeFirstUsedAfterManyEntitiesWorksForTheNewestOnes) {
    World world;
    std::vector<Entity> all;
    for (int i = 0; i < 3000; ++i) all.push_back(world.newEntity());
    // The filter is made for a type that no entity carries yet, so it starts empty.
    FilterData& f = world.filter(types<Hit>(), {});
    all.back().get<Hit>().amount = 5;  // the pool is made now, for ids far beyond its first use
    for (int i = 0; i < 3000; ++i) world.newEntity().get<Hit>().amount = i;  // and grows past them
    // One Hit on the last of the old entities and 3000 on the new ones.
    EXPECT_EQ(f.count(), 3001u);
    EXPECT_EQ(all.back().get<Hit>().amount, 5);
    // This entity never had a Hit, so asking must give a plain no, although the pool was made
    // after it and holds ids far above its own.
    EXPECT_FALSE(all.front().has<Hit>());
}

#ifndef NDEBUG
// Built only when NDEBUG is not defined, the same condition under which the standard assert is
// active.
TEST(FilterDeathTest, ComponentAccessThroughADeadHandleFailsLoudly) {
    World world;
    Entity e = world.newEntity();
    e.get<A>();
    e.destroy();
    // EXPECT_DEATH runs the statement in a child process, so the test itself lives on to try the
    // second handle.
    EXPECT_DEATH(e.get<A>(), "not alive");
    // A default-made handle was never given an entity, yet it must fail with the same message as
    // one whose entity has died.
    Entity empty;
    EXPECT_DEATH(empty.get<A>(), "not alive");
}
#endif
