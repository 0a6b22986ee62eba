// How long an event lives, in a toy pipeline laid out the way the game's groups are:
//   Early (consumer), Producer, Late (consumer), remove Hit, After (consumer).
// An event is a component on an entity of its own; the one-frame removal point ends its life.
#include "engine/ecs/Ecs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::ecs;

namespace {
struct Hit {
    int amount;
};
struct Keep {};

struct Log {
    std::vector<std::string> lines;
};
// What the producer is asked to raise on its next run.
struct Requests {
    std::vector<int> amounts;
};

template <const char* Name>
class Consumer final : public IRunSystem {
public:
    void inject(Injector& injector) override { injector.fill(log); }
    void run() override {
        for (Entity e : _hits.iterate()) log->lines.push_back(std::string(Name) + " " + std::to_string(e.get<Hit>().amount));
    }
    Filter<Inc<Hit>> _hits{this};
    Log* log = nullptr;
};

constexpr char kEarly[] = "Early";
constexpr char kLate[] = "Late";
constexpr char kAfter[] = "After";

class Producer final : public IRunSystem {
public:
    void inject(Injector& injector) override {
        injector.fill(log);
        injector.fill(requests);
        world = &injector.world();
    }
    void run() override {
        for (int amount : requests->amounts) {
            world->newEntity().get<Hit>().amount = amount;
            log->lines.push_back("raise " + std::to_string(amount));
        }
        requests->amounts.clear();
    }
    Log* log = nullptr;
    Requests* requests = nullptr;
    World* world = nullptr;
};

class EventLifetime : public ::testing::Test {
protected:
    EventLifetime() : group(world) {
        group.add<Consumer<kEarly>>();
        group.add<Producer>();
        group.add<Consumer<kLate>>();
        group.oneFrame<Hit>();
        group.add<Consumer<kAfter>>();
        group.inject(&log).inject(&requests);
        group.init();
    }
    // One run, its log lines, then a marker.
    void run() {
        group.run();
        log.lines.push_back("|");
    }
    Entity raise(int amount) {
        Entity e = world.newEntity();
        e.get<Hit>().amount = amount;
        return e;
    }

    World world;
    SystemGroup group;
    Log log;
    Requests requests;
};
}  // namespace

TEST_F(EventLifetime, RaisedInARunIsSeenByLaterSystemsUpToTheRemovalPoint) {
    requests.amounts = {1};
    run();
    run();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"raise 1", "Late 1", "|", "|"}));
    EXPECT_EQ(world.aliveCount(), 0u);
}

TEST_F(EventLifetime, RaisedBetweenRunsIsSeenByTheWholeNextRunThenRemoved) {
    Entity e = raise(7);
    run();
    EXPECT_FALSE(e.isAlive());
    run();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Early 7", "Late 7", "|", "|"}));
}

TEST_F(EventLifetime, SeveralEventsOfOneTypeAreAllSeenInTheOrderRaised) {
    raise(1);
    raise(2);
    raise(3);
    requests.amounts = {4, 5};
    run();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Early 1", "Early 2", "Early 3", "raise 4", "raise 5", "Late 1",
                                                   "Late 2", "Late 3", "Late 4", "Late 5", "|"}));
    EXPECT_EQ(world.aliveCount(), 0u);
}

TEST_F(EventLifetime, RaisingAgainOnTheSameEntityBeforeItsRemovalOverwrites) {
    Entity e = raise(1);
    e.get<Hit>().amount = 2;
    Entity carrier = world.newEntity();
    carrier.get<Keep>();
    carrier.get<Hit>().amount = 10;
    carrier.get<Hit>().amount = 11;
    run();
    // The carrier keeps living without its event; raising on it again makes a fresh event.
    EXPECT_TRUE(carrier.isAlive());
    EXPECT_FALSE(carrier.has<Hit>());
    carrier.get<Hit>().amount += 20;
    run();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Early 2", "Early 11", "Late 2", "Late 11", "|",  //
                                                   "Early 20", "Late 20", "|"}));
}
