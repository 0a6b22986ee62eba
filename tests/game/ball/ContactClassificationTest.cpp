// What a ball's contacts mean, by the tag of what it hit: impact effects, throws along target chains,
// and the loop flags. Contacts are put on the ball as the contact bridge would and classified by one
// run of the fixed-step group.
#include "../LevelKit.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/TargetRigidbody.hpp"
#include "game/core/Components.hpp"
#include "game/core/Game.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using engine::Vector3;

namespace {

// The level holds an object for each kind of contact the tests need, so a contact can be described
// by the name of what was hit. googletest builds a new fixture for each test and table row, so
// flags and events left on the ball cannot leak into the next one.
class Contacts : public ::testing::Test, public test::GameFixture {
protected:
    Contacts() {
        test::writeLevelKit(*this);
        // A box tagged as a hoop that is also a link in a chain. Its angle of 40 differs from the
        // 30 of Chair C, its next target, so a throw reveals which end of the link supplied the
        // angle.
        test::Json rim = test::box("Rim", "Hoop", {0.f, 3.f, 12.f}, {1.6f, 0.1f, 1.6f});
        rim["components"].push_back({{"type", "TargetRigidbody"}, {"NextTarget", "Chair C"}, {"Angle", 40}});
        test::writeLevel(*this, "Contacts", 1,
                         {test::chair("Chair A", {0.f, 0.f, 4.f}, "Chair B", 30.f), test::chair("Chair B", {0.f, 0.f, 8.f}),
                          test::chair("Chair C", {2.f, 1.f, 14.f}, "", 30.f, true), rim,
                          test::box("Slope", "Slope", {5.f, 0.f, 0.f}, {2.f, 0.2f, 2.f}),
                          test::box("Floor", "Floor", {0.f, -5.f, 0.f}, {10.f, 0.2f, 10.f}),
                          test::box("Post", "Untagged", {-5.f, 0.f, 0.f}, {0.2f, 2.f, 0.2f}),
                          test::box("Other Ball", "Ball", {-8.f, 0.f, 0.f}, {0.5f, 0.5f, 0.5f})});
        load("Contacts");
        frames(1);
        // In play: outside it the clearing rule would take the ball away at the first update run.
        test::startPlay(*this);
        ball_ = &test::addBall(*this, {0.f, 30.f, 0.f});
        // Kinematic and 30 units up, the ball neither falls nor reaches the objects below, so the
        // contacts it carries are the ones a test puts there.
        ball_->Rigidbody->setIsKinematic(true);
    }

    engine::ecs::Entity ball() const { return ball_->Entity; }
    // The lookup is dereferenced unchecked, so the name must be that of a level object with a
    // collider.
    engine::Collider& collider(const std::string& name) const { return *object(name).getComponent<engine::Collider>(); }

    // Point and normal are fixed values, unrelated to where the named object stands; the impact
    // effect test looks for exactly these. The assignment overwrites a contact still on the ball,
    // so classify one before putting the next.
    void contact(const std::string& hit, TriggerEventType type) const {
        ball().get<CollisionEvent>() = CollisionEvent{Vector3{1.f, 2.f, 3.f}, Vector3{0.f, 1.f, 0.f}, &collider(hit), type};
    }
    // The update group does not run here, so a TargetEvent or SlopeEvent raised by the
    // classification stays on the ball for the test to read.
    void classify() const { test::gameOf(*this)._fixedSystems->run(); }
    // Impact events waiting for the effect pool, counted as the pool's filter sees them.
    size_t impactEvents() const {
        return test::gameOf(*this)._world->filter({engine::ecs::typeId<CollisionFXEvent>()}, {}).count();
    }

    Ball* ball_ = nullptr;
};

// A row gives the contact and the flags the ball has beforehand, then the state expected after a
// single classification.
struct ContactCase {
    const char* name;
    const char* hit;
    TriggerEventType type;
    bool chairBefore, slopeBefore;
    // expected
    bool impact, target, chairAfter, slopeAfter, slopeEvent;
};

std::ostream& operator<<(std::ostream& out, const ContactCase& c) { return out << c.name; }

class ContactTable : public Contacts, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTable, ClassifiesByTheTagOfWhatWasHit) {
    const ContactCase& c = GetParam();
    // Calling get adds the component when it is missing, which is how a flag is set; the returned
    // reference is not needed.
    if (c.chairBefore) ball().get<ChairFlag>();
    if (c.slopeBefore) ball().get<SlopeFlag>();
    contact(c.hit, c.type);

    classify();

    EXPECT_EQ(impactEvents(), c.impact ? 1u : 0u);
    // These checks use has, because get would add the very component whose absence is being
    // tested.
    EXPECT_EQ(ball().has<TargetEvent>(), c.target);
    EXPECT_EQ(ball().has<ChairFlag>(), c.chairAfter);
    EXPECT_EQ(ball().has<SlopeFlag>(), c.slopeAfter);
    EXPECT_EQ(ball().has<SlopeEvent>(), c.slopeEvent);
    EXPECT_FALSE(ball().has<CollisionEvent>()) << "the bridge is free for the next report";
}

using T = TriggerEventType;
// Read together, the rows give these rules. An Enter makes one impact effect whatever was hit. A
// chair sets the chair flag and clears the slope flag; a hoop clears the slope flag but leaves the
// chair flag as it was; a slope clears the chair flag and raises SlopeEvent unless the ball is
// already flagged; anything else clears both. Stay changes nothing, and Exit matters for slopes
// alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactTable,
    ::testing::Values(
        //          name                        hit           type      chair  slope | fx    target chair  slope  slopeEv
        ContactCase{"ChairWithNextEnter", "Chair A", T::Enter, false, false, true, true, true, false, false},
        ContactCase{"LastChairEnter", "Chair B", T::Enter, false, false, true, false, true, false, false},
        ContactCase{"ChairEnterLeavesTheSlope", "Chair B", T::Enter, false, true, true, false, true, false, false},
        ContactCase{"HoopAfterChairKeepsTheLoop", "Rim", T::Enter, true, false, true, true, true, false, false},
        ContactCase{"HoopAloneAddsNoChair", "Rim", T::Enter, false, true, true, true, false, false, false},
        ContactCase{"SlopeLanding", "Slope", T::Enter, true, false, true, false, false, false, true},
        ContactCase{"SlopeAgainWhileFlagged", "Slope", T::Enter, false, true, true, false, false, true, false},
        ContactCase{"FloorClearsBoth", "Floor", T::Enter, true, true, true, false, false, false, false},
        ContactCase{"UntaggedClearsBoth", "Post", T::Enter, true, true, true, false, false, false, false},
        ContactCase{"AnotherBallClearsBoth", "Other Ball", T::Enter, true, true, true, false, false, false, false},
        ContactCase{"ChairStayChangesNothing", "Chair A", T::Stay, false, false, false, false, false, false, false},
        ContactCase{"SlopeStayKeepsTheFlag", "Slope", T::Stay, false, true, false, false, false, true, false},
        ContactCase{"SlopeExitClearsTheFlag", "Slope", T::Exit, true, true, false, false, true, false, false},
        ContactCase{"ChairExitKeepsTheChair", "Chair A", T::Exit, true, false, false, false, true, false, false},
        ContactCase{"FloorExitKeepsTheSlope", "Floor", T::Exit, false, true, false, false, false, true, false}),
    [](const ::testing::TestParamInfo<ContactCase>& row) { return std::string(row.param.name); });

TEST_F(Contacts, ThrowAimsAtTheNextTargetWithTheAngleOfTheTargetLeft) {
    contact("Rim", TriggerEventType::Enter);
    classify();
    const TargetEvent& t = ball().get<TargetEvent>();
    // The throw mixes both ends of the link: position and ignore flag come from Chair C, the angle
    // from the rim that was hit.
    EXPECT_EQ(t.TargetPosition, object("Chair C").transform().position());
    EXPECT_FLOAT_EQ(t.Angle, 40.f) << "the rim's angle, not the next chair's";
    EXPECT_TRUE(t.IgnoreInCount) << "the flag of the target thrown toward";
}

// The first TargetEvent is still pending at the second contact because its consumer is in the
// update group. Going from the rim to Chair A changes all three fields, so a partial overwrite
// would show.
TEST_F(Contacts, ALaterChainContactReplacesAPendingThrow) {
    contact("Rim", TriggerEventType::Enter);
    classify();
    contact("Chair A", TriggerEventType::Enter);
    classify();
    const TargetEvent& t = ball().get<TargetEvent>();
    EXPECT_EQ(t.TargetPosition, object("Chair B").transform().position());
    EXPECT_FLOAT_EQ(t.Angle, 30.f);
    EXPECT_FALSE(t.IgnoreInCount);
}

TEST_F(Contacts, TheImpactEffectCarriesTheContactPointAndNormal) {
    contact("Floor", TriggerEventType::Enter);
    classify();
    engine::ecs::World& world = *test::gameOf(*this)._world;
    engine::ecs::FilterData& impacts = world.filter({engine::ecs::typeId<CollisionFXEvent>()}, {});
    // This must be an assertion that stops the test: with no impacts the loop below would run zero
    // times and check nothing.
    ASSERT_EQ(impacts.count(), 1u);
    for (engine::ecs::Entity e : impacts.iterate()) {
        EXPECT_EQ(e.get<CollisionFXEvent>().Point, Vector3(1.f, 2.f, 3.f));
        EXPECT_EQ(e.get<CollisionFXEvent>().Normal, Vector3(0.f, 1.f, 0.f));
        EXPECT_FALSE(e == ball()) << "an event entity of its own";
    }
}

TEST_F(Contacts, TriggerContactsLeaveNoTrace) {
    // As a collision, the same chair would give an effect, a throw and a chair flag. As a trigger
    // contact it is removed without any of them.
    ball().get<TriggerEvent>() = TriggerEvent{&collider("Chair A"), TriggerEventType::Enter};
    classify();
    EXPECT_FALSE(ball().has<TriggerEvent>());
    EXPECT_EQ(impactEvents(), 0u);
    EXPECT_FALSE(ball().has<TargetEvent>());
    EXPECT_FALSE(ball().has<ChairFlag>());
}

TEST_F(Contacts, ABallBeingRemovedIsSkipped) {
    // The mark keeps the ball out of classification altogether, so both events below stay on it
    // instead of being consumed.
    ball().get<DestroyEvent>();
    contact("Chair A", TriggerEventType::Enter);
    ball().get<TriggerEvent>() = TriggerEvent{&collider("Chair A"), TriggerEventType::Enter};
    classify();
    EXPECT_TRUE(ball().has<CollisionEvent>());
    EXPECT_TRUE(ball().has<TriggerEvent>());
    EXPECT_FALSE(ball().has<ChairFlag>());
    EXPECT_EQ(impactEvents(), 0u);
}

TEST_F(Contacts, ANonPlayableBallIsNotClassified) {
    Ball& held = test::addBall(*this, {3.f, 30.f, 0.f});
    // Without this component the ball drops out of the classification, although its contact is
    // otherwise like those in the table.
    held.Entity.remove<BallComponent>();
    held.Entity.get<CollisionEvent>() = CollisionEvent{Vector3{0.f}, Vector3{0.f}, &collider("Chair A"), TriggerEventType::Enter};
    classify();
    EXPECT_TRUE(held.Entity.has<CollisionEvent>()) << "no system consumes contacts of a ball without BallComponent";
    EXPECT_FALSE(held.Entity.has<ChairFlag>());
}

TEST_F(Contacts, SlopeLandingThenLeavingThenLandingAgain) {
    // Through the update group as well: the slope system turns the landing into the flag.
    Game& game = test::gameOf(*this);
    contact("Slope", TriggerEventType::Enter);
    classify();
    EXPECT_TRUE(ball().has<SlopeEvent>());
    // The update pass consumes SlopeEvent and leaves SlopeFlag in its place. That flag is what
    // keeps further contact with the slope from raising the event again.
    game._systems->run();
    EXPECT_TRUE(ball().has<SlopeFlag>());
    EXPECT_FALSE(ball().has<SlopeEvent>());

    contact("Slope", TriggerEventType::Stay);
    classify();
    EXPECT_FALSE(ball().has<SlopeEvent>());
    EXPECT_TRUE(ball().has<SlopeFlag>());

    // Leaving clears the flag, and this is what allows the Enter below to count as a new landing.
    // Without the Exit it would raise no event, as in the SlopeAgainWhileFlagged row.
    contact("Slope", TriggerEventType::Exit);
    classify();
    EXPECT_FALSE(ball().has<SlopeFlag>());

    contact("Slope", TriggerEventType::Enter);
    classify();
    EXPECT_TRUE(ball().has<SlopeEvent>()) << "a second landing stops the ball again";
}

// Target markers are invisible in play unless they are being debugged.
TEST(TargetMarker, MeshHiddenFromTheFirstFrameUnlessDebug) {
    test::GameFixture f;
    test::writeLevelKit(f);
    test::Json hidden = test::chair("Hidden", {0.f, 0.f, 4.f});
    hidden["components"].push_back({{"type", "MeshRenderer"}});
    test::Json shown = test::chair("Shown", {0.f, 0.f, 8.f});
    // The index relies on the order in which chair() writes its components: the target marker has
    // to be the second. If that order changes, Debug lands on another component and this marker
    // stays hidden.
    shown["components"][1]["Debug"] = true;
    shown["components"].push_back({{"type", "MeshRenderer"}});
    test::writeLevel(f, "Markers", 1, {hidden, shown});
    // No frame is run after loading, so the mesh must already be switched off by the load itself.
    f.load("Markers");
    EXPECT_FALSE(f.object("Hidden").getComponent<engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(f.object("Shown").getComponent<engine::MeshRenderer>()->enabled());
}

}  // namespace
