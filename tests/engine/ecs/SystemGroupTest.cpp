// System groups: order of init, run and destroy steps, filter fields, injection, one-frame removal.
#include "engine/ecs/Ecs.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine::ecs;

namespace {
struct Position {
    float x;
};
struct Hit {
    int amount;
};
struct Keep {};

struct Log {
    std::vector<std::string> lines;
};
struct Config {
    int speed = 3;
};
struct Missing {};
// Base is polymorphic and Derived adds nothing to it, so the injection tests can register one
// object under its base type and look for it under both.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

// ISystem is a virtual base, so a system that also takes step interfaces can share one ISystem
// with them instead of holding another copy.
class LoggingSystem : public virtual ISystem {
public:
    void inject(Injector& injector) override { injector.fill(log); }
    // The pointer is used without a check: a test has to register a Log and call init on the group
    // before a step writes. The method can be const because it changes the log, not the system.
    void write(const std::string& line) const { log->lines.push_back(line); }
    Log* log = nullptr;
};

class InitOnly final : public LoggingSystem, public IInitSystem {
public:
    void init() override { write("InitOnly init"); }
};

class RunA final : public LoggingSystem, public IRunSystem {
public:
    void run() override { write("RunA run, positions " + std::to_string(_positions.count())); }
    // Handing over the owning system lets the group find the filter. It gets tied to a world
    // during the group's init, not here.
    Filter<Inc<Position>> _positions{this};
};

class RunB final : public LoggingSystem, public IRunSystem, public IDestroySystem {
public:
    void run() override { write("RunB run, positions " + std::to_string(_positions.count())); }
    void destroy() override { write("RunB destroy"); }
    Filter<Inc<Position>> _positions{this};
};

class InitAndRun final : public LoggingSystem, public IInitSystem, public IRunSystem, public IDestroySystem {
public:
    void init() override { write("InitAndRun init"); }
    void run() override { write("InitAndRun run"); }
    void destroy() override { write("InitAndRun destroy"); }
};
}  // namespace

TEST(SystemGroup, StepsRunInGroupOrderAndSystemsWithoutARunStepAreSkipped) {
    World world;
    Log log;
    SystemGroup group(world);
    group.add<InitOnly>();
    group.add<RunA>();
    // The place of this call matters. The removal is a step of its own between RunA and RunB, so
    // RunA still sees a Position that RunB no longer does.
    group.oneFrame<Position>();
    group.add<RunB>();
    group.add<InitAndRun>();
    group.inject(&log);
    EXPECT_EQ(group.describe(),
              (std::vector<std::string>{"InitOnly", "RunA", "remove Position", "RunB", "InitAndRun"}));

    group.init();
    // The entity is made after init and carries nothing else, so the removal step in the first run
    // also ends the entity.
    world.newEntity().get<Position>();
    group.run();
    log.lines.push_back("-");
    group.run();
    log.lines.push_back("-");
    group.destroy();
    // Init and run go in the order of adding, destroy goes backwards: InitAndRun was added after
    // RunB and is destroyed before it. RunA counts 1 in the first run, the removal follows, and
    // RunB counts 0. InitOnly has no line within a run.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "InitOnly init", "InitAndRun init",                                    //
                             "RunA run, positions 1", "RunB run, positions 0", "InitAndRun run", "-",  //
                             "RunA run, positions 0", "RunB run, positions 0", "InitAndRun run", "-",  //
                             "InitAndRun destroy", "RunB destroy"}));
    EXPECT_TRUE(group.describe().empty());
    group.run();  // nothing left to run
    // Two init lines, three per run, two separators and two destroy lines make 12, so the run
    // after destroy wrote nothing.
    EXPECT_EQ(log.lines.size(), 12u);
}

namespace {
// Its init step looks at a system further down the group: every field must already be filled.
class Early final : public IInitSystem {
public:
    // The group passes the arguments of add on to this constructor. Only a reference is kept, so
    // the group has to outlive the system.
    explicit Early(SystemGroup& group) : group_(group) {}
    void init() override;
    bool lateFilterBound = false;
    bool lateObjectsFilled = false;
    // Starts as the opposite of what the test expects, like the two flags above, so an init step
    // that never ran would fail the test.
    bool lateInitRan = true;

private:
    SystemGroup& group_;
};

class Inspector final : public IInitSystem {
public:
    // A type that was not registered leaves its field null, which is why the pointers below start
    // as nullptr and the tests can tell filled from unfilled.
    void inject(Injector& injector) override {
        injector.fill(config);
        injector.fill(missing);
        injector.fill(base);
        injector.fill(derived);
        world = &injector.world();
    }
    void init() override {
        initRan = true;
        // The filter is live from init on: entities made before the init are already members.
        membersAtInit = _hits.count();
    }
    Filter<Inc<Hit>, Exc<Keep>> _hits{this};
    Filter<Inc<Position>> _positions{this};
    Config* config = nullptr;
    Missing* missing = nullptr;
    Base* base = nullptr;
    Derived* derived = nullptr;
    World* world = nullptr;
    bool initRan = false;
    size_t membersAtInit = 0;
};

// Defined after Inspector because it reads that class's members. The result of find is used
// unchecked, so the group must hold an Inspector, or late would be null.
void Early::init() {
    const Inspector* late = group_.find<Inspector>();
    lateFilterBound = late->_hits.isBound() && late->_positions.isBound();
    lateObjectsFilled = late->config != nullptr;
    lateInitRan = late->initRan;
}
}  // namespace

TEST(SystemGroup, InitFillsEveryFieldBeforeTheFirstInitStep) {
    World world;
    world.newEntity().get<Hit>();
    Config config;
    Derived derived;
    SystemGroup group(world);
    // Early goes in first so that its init step runs while Inspector's is still pending. The
    // returned reference stays usable after further systems are added.
    Early& early = group.add<Early>(group);
    Inspector& inspector = group.add<Inspector>();
    group.inject(&config).inject<Base>(&derived);
    group.init();

    EXPECT_TRUE(early.lateFilterBound);
    EXPECT_TRUE(early.lateObjectsFilled);
    EXPECT_FALSE(early.lateInitRan);
    // The field refers to the world's own filter for the same include and exclude lists, compared
    // by address, and not to a separate list of members.
    EXPECT_EQ(&inspector._hits.data(), &world.filter({typeId<Hit>()}, {typeId<Keep>()}));
    EXPECT_EQ(inspector.membersAtInit, 1u);
    EXPECT_EQ(group.find<Inspector>(), &inspector);
    EXPECT_EQ(group.find<InitOnly>(), nullptr);
}

TEST(SystemGroup, InjectionFillsFieldsByTheirStaticType) {
    World world;
    Config config;
    Config replaced;
    Derived derived;
    SystemGroup group(world);
    Inspector& inspector = group.add<Inspector>();
    // Two objects of type Config are registered to see which is kept. The explicit Base makes the
    // pointer count as a Base although the object is a Derived.
    group.inject(&replaced).inject(&config).inject<Base>(&derived);
    group.init();
    EXPECT_EQ(inspector.config, &config) << "the last registration of a type wins";
    EXPECT_EQ(inspector.base, &derived);
    EXPECT_EQ(inspector.derived, nullptr) << "registered as Base, so not found as Derived";
    EXPECT_EQ(inspector.missing, nullptr);
    EXPECT_EQ(inspector.world, &world);
}

TEST(SystemGroup, OneFrameRemovalTakesTheTypeFromEveryEntity) {
    World world;
    SystemGroup group(world);
    group.oneFrame<Hit>();
    group.init();
    std::vector<Entity> events;
    for (int i = 0; i < 50; ++i) {
        events.push_back(world.newEntity());
        events.back().get<Hit>().amount = i;
    }
    // Carries a second component, so losing Hit must not end it, unlike the 50 event entities.
    Entity carrier = world.newEntity();
    carrier.get<Keep>();
    carrier.get<Hit>();
    Entity bystander = world.newEntity();
    bystander.get<Position>().x = 2;

    group.run();
    for (const Entity& e : events) EXPECT_FALSE(e.isAlive()) << "an event entity that carried only it";
    EXPECT_TRUE(carrier.isAlive());
    EXPECT_FALSE(carrier.has<Hit>());
    EXPECT_TRUE(carrier.has<Keep>());
    EXPECT_EQ(bystander.get<Position>().x, 2.f);
    EXPECT_EQ(world.pool<Hit>().size(), 0u);
    // Of 52 entities, the 50 events died with their only component; carrier and bystander remain.
    EXPECT_EQ(world.aliveCount(), 2u);
}

TEST(SystemGroup, OneFrameRemovalOfATypeNeverUsedIsHarmless) {
    World world;
    SystemGroup group(world);
    group.oneFrame<Missing>();
    group.init();
    // No entity here gets a Missing, so the removal step has nothing to take and must leave this
    // one alone.
    world.newEntity().get<Keep>();
    group.run();
    EXPECT_EQ(world.aliveCount(), 1u);
}

namespace quorvik_test {
struct Bounce {};
template <class T>
class Relay final : public engine::ecs::IRunSystem {
public:
    void run() override {}
};
}  // namespace quorvik_test

TEST(SystemGroup, DescribeNamesTemplateSystemsWhole) {
    World world;
    SystemGroup group(world);
    group.add<quorvik_test::Relay<quorvik_test::Bounce>>();
    group.oneFrame<quorvik_test::Bounce>();
    // Only the namespace in front of the outer name is dropped. The one inside the angle brackets
    // stays, so cutting at the last "::" would give the wrong name.
    EXPECT_EQ(group.describe(), (std::vector<std::string>{"Relay<quorvik_test::Bounce>", "remove Bounce"}));
}

TEST(SystemGroup, AddingNoSystemIsAnError) {
    World world;
    SystemGroup group(world);
    EXPECT_THROW(group.add(std::unique_ptr<ISystem>{}), std::invalid_argument);
}
