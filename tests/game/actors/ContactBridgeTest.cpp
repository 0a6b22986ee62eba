// The contact bridge: what an actor keeps of the contact reports the engine delivers. Between two runs of
// the classifier it keeps at most one trigger report and one solid report, the first the engine
// delivered, whatever its kind; an exit carries no point. Real levels are stepped through the fixed-step
// part of the frame, with a log of every report beside the ball to compare against.
#include "ActorScenes.hpp"
#include "../LevelKit.hpp"

#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"
#include "game/core/Game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Quorvik;
using engine::Vector3;
using T = TriggerEventType;

namespace {

// A floor, two tiles meeting in a seam with a trigger volume above it, a wall, a ceiling, and a
// non-playable ball above the floor (as a level places the held ball).
class Bridge : public ::testing::Test, public test::GameFixture {
protected:
    Bridge() {
        test::writeLevelKit(*this);
        auto volume = [](const std::string& name, Vector3 top) {
            test::Json o = test::box(name, "Untagged", top, {1.f, 1.f, 1.f});
            o["components"][0]["isTrigger"] = true;
            return o;
        };
        test::Json held = {{"prefab", "prefabs/TestBall"},
                           {"name", "Held Ball"},
                           {"position", {3.f, 1.f, 3.f}},
                           {"override", {{"Ball", {{"_playable", false}}}}}};
        test::writeLevel(*this, "Bridge", 1,
                         {test::box("Floor", "Floor", {0.f, 0.f, 0.f}, {10.f, 0.2f, 10.f}),
                          test::box("Tile A", "Floor", {9.f, 0.f, 0.f}, {2.f, 0.2f, 2.f}),
                          test::box("Tile B", "Chair", {11.f, 0.f, 0.f}, {2.f, 0.2f, 2.f}), volume("Volume", {10.f, 3.f, 0.f}),
                          volume("Volume B", {30.f, 3.f, 0.f}), test::box("Wall", "Untagged", {-8.f, 6.f, 0.f}, {0.2f, 6.f, 2.f}),
                          test::box("Ceiling", "Untagged", {0.f, 20.f, 20.f}, {4.f, 0.2f, 4.f}), held});
        load("Bridge");
        frames(1);
        // In play: outside it the clearing rule would take the playable balls away.
        test::startPlay(*this);
    }

    engine::Collider& collider(const std::string& name) const { return *object(name).getComponent<engine::Collider>(); }
    engine::ecs::World& world() const { return *test::gameOf(*this)._world; }
    template <class C>
    size_t count() const {
        return world().filter({engine::ecs::typeId<C>()}, {}).count();
    }

    // A playable ball (the test level's thrown-ball template) with a log beside the bridge.
    Ball& ball(Vector3 position, Vector3 velocity = Vector3{0.f}) {
        Ball& b = test::addBall(*this, position, velocity);
        b.object().addComponent<test::ContactLog>();
        return b;
    }
    static const test::ContactLog& logOf(const Ball& b) { return *b.object().getComponent<test::ContactLog>(); }

    // Steps the level one physics step at a time (the classifier runs at the start of each) and checks
    // after each that the ball keeps the first report of each kind the step delivered, or nothing.
    void stepAndCompare(const std::vector<Ball*>& balls, int steps) {
        for (int i = 0; i < steps; ++i) {
            fixedSteps(1);
            const std::uint64_t step = engine::physics().stepCount();
            for (const Ball* b : balls) expectFirstKept(*b, step);
        }
    }

    static void expectFirstKept(const Ball& b, std::uint64_t step) {
        const std::vector<test::Report> solid = logOf(b).of(step, false);
        if (solid.empty()) {
            EXPECT_FALSE(b.Entity.has<CollisionEvent>()) << b.object().name << ", step " << step;
        } else {
            ASSERT_TRUE(b.Entity.has<CollisionEvent>()) << b.object().name << ", step " << step;
            const CollisionEvent& e = b.Entity.get<CollisionEvent>();
            const test::Report& first = solid.front();
            EXPECT_EQ(e.Collider.get(), first.other) << "step " << step << ": kept " << e.Collider->object().name
                                                     << ", first was " << first.otherName;
            EXPECT_EQ(e.EventType, first.type) << "step " << step;
            const bool carriesPoint = first.type != T::Exit && first.hasPoint;
            EXPECT_EQ(e.Point, carriesPoint ? first.point : Vector3{0.f}) << "step " << step;
            EXPECT_EQ(e.Normal, carriesPoint ? first.normal : Vector3{0.f}) << "step " << step;
        }
        const std::vector<test::Report> triggers = logOf(b).of(step, true);
        if (triggers.empty()) {
            EXPECT_FALSE(b.Entity.has<TriggerEvent>()) << b.object().name << ", step " << step;
        } else {
            ASSERT_TRUE(b.Entity.has<TriggerEvent>()) << b.object().name << ", step " << step;
            EXPECT_EQ(b.Entity.get<TriggerEvent>().Collider.get(), triggers.front().other) << "step " << step;
            EXPECT_EQ(b.Entity.get<TriggerEvent>().EventType, triggers.front().type) << "step " << step;
        }
    }

    // The kinds of the first two solid reports of every step that brought the ball more than one.
    static std::vector<std::pair<T, T>> crowdedSteps(const Ball& b) {
        std::map<std::uint64_t, std::vector<T>> bySteps;
        for (const test::Report& r : logOf(b).reports)
            if (!r.trigger) bySteps[r.step].push_back(r.type);
        std::vector<std::pair<T, T>> out;
        for (const auto& [step, kinds] : bySteps)
            if (kinds.size() > 1) out.push_back({kinds[0], kinds[1]});
        return out;
    }
};

// --- reports delivered by hand, as the engine would, with nothing consuming them in between ----------

struct Call {
    bool trigger;
    T type;
    const char* other;
    bool withPoints;  // solid reports only: two contact points, the first at (1, 2, 3) facing up
};

struct BridgeCase {
    const char* name;
    std::vector<Call> calls;
    // expected: what stays pending (nullptr: nothing of that kind)
    const char* solidOther;
    T solidType;
    bool solidPoint;  // the first contact point and its normal, else zeros
    const char* triggerOther;
    T triggerType;
};

std::ostream& operator<<(std::ostream& out, const BridgeCase& c) { return out << c.name; }

class BridgeTable : public Bridge, public ::testing::WithParamInterface<BridgeCase> {};

TEST_P(BridgeTable, KeepsTheFirstReportOfEachKind) {
    const BridgeCase& c = GetParam();
    Ball& b = test::addBall(*this, {0.f, 30.f, 0.f});
    b.Rigidbody->setIsKinematic(true);
    for (const Call& call : c.calls) {
        engine::Collider& other = collider(call.other);
        if (call.trigger) {
            if (call.type == T::Enter) b.onTriggerEnter(other);
            if (call.type == T::Stay) b.onTriggerStay(other);
            if (call.type == T::Exit) b.onTriggerExit(other);
            continue;
        }
        engine::Collision report;
        report.collider = &other;
        if (call.withPoints)
            report.contacts = {{{1.f, 2.f, 3.f}, {0.f, 1.f, 0.f}, -0.01f}, {{4.f, 5.f, 6.f}, {1.f, 0.f, 0.f}, -0.02f}};
        if (call.type == T::Enter) b.onCollisionEnter(report);
        if (call.type == T::Stay) b.onCollisionStay(report);
        if (call.type == T::Exit) b.onCollisionExit(report);
    }

    ASSERT_EQ(b.Entity.has<CollisionEvent>(), c.solidOther != nullptr);
    EXPECT_EQ(count<CollisionEvent>(), c.solidOther ? 1u : 0u) << "only on the ball's own entity";
    if (c.solidOther) {
        const CollisionEvent& e = b.Entity.get<CollisionEvent>();
        EXPECT_EQ(e.Collider.get(), &collider(c.solidOther));
        EXPECT_EQ(e.EventType, c.solidType);
        EXPECT_EQ(e.Point, c.solidPoint ? Vector3(1.f, 2.f, 3.f) : Vector3(0.f));
        EXPECT_EQ(e.Normal, c.solidPoint ? Vector3(0.f, 1.f, 0.f) : Vector3(0.f));
    }
    ASSERT_EQ(b.Entity.has<TriggerEvent>(), c.triggerOther != nullptr);
    EXPECT_EQ(count<TriggerEvent>(), c.triggerOther ? 1u : 0u);
    if (c.triggerOther) {
        EXPECT_EQ(b.Entity.get<TriggerEvent>().Collider.get(), &collider(c.triggerOther));
        EXPECT_EQ(b.Entity.get<TriggerEvent>().EventType, c.triggerType);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeTable,
    ::testing::Values(
        //         name                    calls                                                 | solid kept            | trigger kept
        BridgeCase{"EnterThenEnter", {{false, T::Enter, "Floor", true}, {false, T::Enter, "Wall", true}}, "Floor", T::Enter, true, nullptr, T::Enter},
        BridgeCase{"EnterAfterAStayIsLost", {{false, T::Stay, "Floor", true}, {false, T::Enter, "Wall", true}}, "Floor", T::Stay, true, nullptr, T::Enter},
        BridgeCase{"EnterAfterAnExitIsLost", {{false, T::Exit, "Floor", false}, {false, T::Enter, "Wall", true}}, "Floor", T::Exit, false, nullptr, T::Enter},
        BridgeCase{"ExitIsZeroEvenWithPoints", {{false, T::Exit, "Wall", true}}, "Wall", T::Exit, false, nullptr, T::Enter},
        BridgeCase{"EnterWithoutPointsIsZero", {{false, T::Enter, "Floor", false}, {false, T::Stay, "Floor", true}}, "Floor", T::Enter, false, nullptr, T::Enter},
        BridgeCase{"ExitOfTheSameColliderIsLost", {{false, T::Enter, "Floor", true}, {false, T::Exit, "Floor", false}}, "Floor", T::Enter, true, nullptr, T::Enter},
        BridgeCase{"TriggerEnterAfterAStayIsLost", {{true, T::Stay, "Volume", false}, {true, T::Enter, "Volume B", false}}, nullptr, T::Enter, false, "Volume", T::Stay},
        BridgeCase{"TriggerExitKeptOverALaterEnter", {{true, T::Exit, "Volume", false}, {true, T::Enter, "Volume", false}}, nullptr, T::Enter, false, "Volume", T::Exit},
        BridgeCase{"KindsAreKeptApart",
                   {{true, T::Enter, "Volume", false}, {false, T::Stay, "Floor", true}, {true, T::Exit, "Volume B", false}, {false, T::Enter, "Wall", true}},
                   "Floor", T::Stay, true, "Volume", T::Enter}),
    [](const ::testing::TestParamInfo<BridgeCase>& row) { return std::string(row.param.name); });

// --- real physics ------------------------------------------------------------------------------------

TEST_F(Bridge, ABallLandingOnASeamKeepsOnlyTheFirstOfTwoReports) {
    // Dropped through the volume onto the seam of two tiles: both begin in the same step.
    Ball& b = ball({10.f, 4.5f, 0.f});
    stepAndCompare({&b}, 150);

    const auto crowded = crowdedSteps(b);
    EXPECT_TRUE(std::count(crowded.begin(), crowded.end(), std::pair{T::Enter, T::Enter}) > 0)
        << "the ball never touched both tiles in one step";
    const auto& all = logOf(b).reports;
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const test::Report& r) { return r.trigger && r.type == T::Exit; }))
        << "the ball never left the volume";
}

TEST_F(Bridge, AnEnterFollowingAStayInOneStepIsLost) {
    // One ball rests on the floor; a second lands on it, so that one step brings the resting ball's
    // Stay on the floor and, after it, its Enter with the newcomer.
    Ball& resting = ball({0.f, 0.25f, 0.f});
    fixedSteps(5);
    Ball& falling = ball({0.05f, 3.f, 0.f});
    stepAndCompare({&resting, &falling}, 150);

    const auto crowded = crowdedSteps(resting);
    EXPECT_TRUE(std::count(crowded.begin(), crowded.end(), std::pair{T::Stay, T::Enter}) > 0)
        << "no step brought a Stay and then an Enter";
}

TEST_F(Bridge, ACollisionExitIsRecordedWithZeroPointAndNormal) {
    Ball& b = ball({-3.f, 5.f, 0.f});
    bool sawExit = false;
    for (int i = 0; i < 150 && !sawExit; ++i) {
        fixedSteps(1);
        const auto solid = logOf(b).of(engine::physics().stepCount(), false);
        if (solid.empty() || solid.front().type != T::Exit) continue;
        sawExit = true;
        ASSERT_TRUE(b.Entity.has<CollisionEvent>());
        const CollisionEvent& e = b.Entity.get<CollisionEvent>();
        EXPECT_EQ(e.EventType, T::Exit);
        EXPECT_EQ(e.Collider.get(), &collider("Floor"));
        EXPECT_EQ(e.Point, Vector3(0.f));
        EXPECT_EQ(e.Normal, Vector3(0.f));
    }
    EXPECT_TRUE(sawExit) << "the ball never bounced off the floor";
}

// The normal kept is the one the engine reports to the ball: from the surface toward the ball.
struct NormalCase {
    const char* name;
    Vector3 start, velocity;
    const char* surface;
    Vector3 normal;
};

std::ostream& operator<<(std::ostream& out, const NormalCase& c) { return out << c.name; }

class NormalTable : public Bridge, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(NormalTable, FirstContactPointAndNormalAsReportedToTheBall) {
    const NormalCase& c = GetParam();
    Ball& b = ball(c.start, c.velocity);
    for (int i = 0; i < 100 && logOf(b).reports.empty(); ++i) fixedSteps(1);
    ASSERT_FALSE(logOf(b).reports.empty()) << "no contact";
    const test::Report& first = logOf(b).reports.front();
    ASSERT_EQ(first.otherName, c.surface);

    ASSERT_TRUE(b.Entity.has<CollisionEvent>());
    const CollisionEvent& e = b.Entity.get<CollisionEvent>();
    EXPECT_EQ(e.EventType, T::Enter);
    EXPECT_EQ(e.Point, first.point);
    EXPECT_EQ(e.Normal, first.normal);
    EXPECT_GT(glm::dot(e.Normal, c.normal), 0.999f) << engine::toString(e.Normal);
    // The point lies on the surface, under the ball.
    const Vector3 surfacePoint = b.transform().position() - c.normal * 0.25f;
    EXPECT_LT(glm::length(e.Point - surfacePoint), 0.1f) << engine::toString(e.Point);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalTable,
                         ::testing::Values(NormalCase{"LandingOnTheFloor", {0.f, 1.f, 0.f}, {0.f, 0.f, 0.f}, "Floor", {0.f, 1.f, 0.f}},
                                           NormalCase{"SidewaysIntoTheWall", {-6.f, 3.f, 0.f}, {-12.f, 0.f, 0.f}, "Wall", {1.f, 0.f, 0.f}},
                                           NormalCase{"UpIntoTheCeiling", {0.f, 18.f, 20.f}, {0.f, 8.f, 0.f}, "Ceiling", {0.f, -1.f, 0.f}}),
                         [](const ::testing::TestParamInfo<NormalCase>& row) { return std::string(row.param.name); });

TEST_F(Bridge, TwoBallsMeetingEachKeepTheNormalTowardItself) {
    Ball& left = ball({20.f, 10.f, 0.f}, {5.f, 0.f, 0.f});
    Ball& right = ball({22.f, 10.f, 0.f}, {-5.f, 0.f, 0.f});
    for (int i = 0; i < 60 && logOf(left).reports.empty(); ++i) fixedSteps(1);
    ASSERT_TRUE(left.Entity.has<CollisionEvent>());
    ASSERT_TRUE(right.Entity.has<CollisionEvent>());
    const CollisionEvent& l = left.Entity.get<CollisionEvent>();
    const CollisionEvent& r = right.Entity.get<CollisionEvent>();
    EXPECT_EQ(l.Collider.get(), right.object().getComponent<engine::Collider>());
    EXPECT_EQ(r.Collider.get(), left.object().getComponent<engine::Collider>());
    EXPECT_GT(glm::dot(l.Normal, Vector3(-1.f, 0.f, 0.f)), 0.999f) << engine::toString(l.Normal);
    EXPECT_GT(glm::dot(r.Normal, Vector3(1.f, 0.f, 0.f)), 0.999f) << engine::toString(r.Normal);
    EXPECT_EQ(l.Point, r.Point) << "one contact, seen from both sides";
}

TEST_F(Bridge, ANonPlayableBallKeepsItsFirstContactForever) {
    Ball& held = *object("Held Ball").getComponent<Ball>();
    ASSERT_TRUE(held.IsAlive()) << "bound at level start";
    EXPECT_EQ(held.Entity.componentTypes(), std::vector<engine::ecs::TypeId>{engine::ecs::typeId<ActorRef>()});
    held.object().addComponent<test::ContactLog>();

    fixedSteps(200);

    const auto& reports = logOf(held).reports;
    ASSERT_GT(reports.size(), 3u) << "the ball should bounce and settle on the floor";
    const test::Report& first = reports.front();
    ASSERT_EQ(first.type, T::Enter);
    ASSERT_TRUE(held.Entity.has<CollisionEvent>());
    const CollisionEvent& e = held.Entity.get<CollisionEvent>();
    EXPECT_EQ(e.EventType, T::Enter);
    EXPECT_EQ(e.Collider.get(), &collider("Floor"));
    EXPECT_EQ(e.Point, first.point);
    EXPECT_EQ(e.Normal, first.normal);
    EXPECT_FALSE(held.Entity.has<BallComponent>());
    EXPECT_EQ(count<CollisionEvent>(), 1u);
}

TEST_F(Bridge, ContactsIntoADestroyedActorAreIgnored) {
    Ball& b = ball({-3.f, 1.f, 0.f});
    const engine::ecs::Entity old = b.Entity;
    // As a removal would: the entity goes, the object stays in the world and keeps touching things.
    b.Entity.destroy();
    const engine::ecs::Entity reused = world().newEntity();
    reused.get<ActorRef>();
    ASSERT_EQ(reused.id, old.id) << "the freed id is taken by another entity";
    const size_t alive = world().aliveCount();

    fixedSteps(100);

    ASSERT_FALSE(logOf(b).reports.empty()) << "the ball should have landed";
    EXPECT_FALSE(b.IsAlive());
    EXPECT_FALSE(reused.has<CollisionEvent>()) << "another entity's id must not receive the ball's contacts";
    const Ball& held = *object("Held Ball").getComponent<Ball>();
    for (engine::ecs::Entity e : world().filter({engine::ecs::typeId<CollisionEvent>()}, {}).iterate())
        EXPECT_EQ(e, held.Entity) << "only the held ball, which also landed, keeps a contact";
    EXPECT_EQ(world().aliveCount(), alive);
}

}  // namespace
