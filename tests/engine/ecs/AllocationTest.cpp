// Events must not touch the heap once the world is warm: this binary counts every global allocation.
#include "engine/ecs/Ecs.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};

void* allocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// The nothrow forms forward to the plain ones in the standard library, but a checked build
// (AddressSanitizer) brings its own: they are replaced too, so every new meets the free below.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine::ecs;

namespace {
struct Hit {
    int amount;
    float force[3];
};
struct Player {
    int score;
};

// Reads every event, and answers some with an event of another type while its filter is locked.
class Scorer final : public IRunSystem {
public:
    void run() override {
        for (Entity e : _hits.iterate()) {
            total += e.get<Hit>().amount;
            if (e.get<Hit>().amount % 2) e.get<Player>().score += 1;  // a deferred membership change
        }
    }
    Filter<Inc<Hit>> _hits{this};
    long total = 0;
};

struct Counted {
    long allocations;
    long total;
};

Counted rounds(World& world, SystemGroup& group, Scorer& scorer, int count, int eventsPerRound) {
    const long before = gAllocations.load();
    for (int round = 0; round < count; ++round) {
        for (int i = 0; i < eventsPerRound; ++i) world.newEntity().get<Hit>().amount = round + i;
        group.run();
    }
    return {gAllocations.load() - before, scorer.total};
}
}  // namespace

TEST(EcsAllocation, TheCounterSeesAllocations) {
    const long before = gAllocations.load();
    auto* p = new int(3);
    delete p;
    EXPECT_EQ(gAllocations.load() - before, 1);
}

TEST(EcsAllocation, NoHeapAllocationPerEventOnceWarm) {
    World world;
    SystemGroup group(world);
    Scorer& scorer = group.add<Scorer>();
    group.oneFrame<Hit>();
    group.oneFrame<Player>();
    group.init();

    // Warm-up: the pools, the filter and the free list grow to the largest round they will see.
    rounds(world, group, scorer, 3, 4);
    const long warmTotal = scorer.total;

    const Counted counted = rounds(world, group, scorer, 1000, 4);
    EXPECT_EQ(counted.allocations, 0);
    EXPECT_GT(counted.total, warmTotal) << "the events were seen";
    EXPECT_EQ(world.aliveCount(), 0u);

    // One event per round, the way most events are raised.
    const Counted single = rounds(world, group, scorer, 1000, 1);
    EXPECT_EQ(single.allocations, 0);
}
