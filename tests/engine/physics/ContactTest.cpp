// Contact callbacks: begin, continue and end of solid and trigger contacts, what they carry, and what
// happens when objects are switched off or destroyed while touching (the rules in Physics.hpp).
#include "PhysicsFixture.hpp"

namespace quorvik_test {
namespace {

// Enter only from outside, stay and exit only from inside.
::testing::AssertionResult wellFormed(const std::vector<std::string>& lines, const std::string& prefix = "") {
    // Tracks one contact as a two-state machine. The log may end while still inside, because a
    // ball can be touching when the steps run out, and an empty log passes too.
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // rfind from position 0 can match only at the start of the line, so these are starts-with
        // tests. With an empty prefix, "trigger-enter Hoop" counts as none of the three and is
        // passed over.
        const bool enter = l.rfind(prefix + "enter", 0) == 0, stay = l.rfind(prefix + "stay", 0) == 0,
                   exit = l.rfind(prefix + "exit", 0) == 0;
        // Judged against the state left by the earlier lines, so it must come before the updates
        // below: in "enter, enter" the second line finds inside already true and fails.
        if ((enter && inside) || ((stay || exit) && !inside))
            return ::testing::AssertionFailure() << "line " << i << " \"" << l << "\" out of order";
        if (enter) inside = true;
        if (exit) inside = false;
    }
    return ::testing::AssertionSuccess();
}

// Deactivates its own object from within the callback. It has to be added before a ContactLog on
// the same object for the test to show that later components are skipped.
class SwitchOff : public Component {
public:
    void onCollisionEnter(const Collision&) override { object().setActive(false); }
};

// The object outlives the callback until the pending destruction is carried out, so a stay could
// still reach it in between; the override below turns such a call into a test failure.
class DestroySelf : public Component {
public:
    void onCollisionEnter(const Collision&) override { scenes().destroy(object()); }
    void onCollisionStay(const Collision&) override { ADD_FAILURE() << "called after destroying its object"; }
};

// The collision's object() is the other side of the contact, not the object that owns this
// component.
class DestroyOther : public Component {
public:
    void onCollisionEnter(const Collision& c) override { scenes().destroy(c.object()); }
};

TEST_F(PhysicsTest, LandingAndBeingThrownAgainGivesEnterStayExitToBothSides) {
    std::vector<std::string> all;
    auto& floorLog = floor().object().addComponent<ContactLog>(&all);
    Rigidbody& b = ball("Ball", {0.f, 1.25f, 0.f});
    auto& ballLog = b.object().addComponent<ContactLog>(&all);
    // Both logs write to the shared list, so the wait ends on the first step in which either side
    // hears something.
    ASSERT_GT(stepUntil([&] { return !all.empty(); }, 200), 0);
    // These resting steps supply the 20 stays required below; without them the throw could follow
    // the enter directly.
    steps(20);
    b.setVelocity({0.f, 6.f, 0.f});  // the game throws it on
    steps(20);

    // folded shortens a run of equal lines to one, so this checks the phases in order while the
    // number of stays is left open.
    EXPECT_EQ(folded(ballLog.lines), (std::vector<std::string>{"enter Floor", "stay Floor", "exit Floor"}));
    EXPECT_EQ(folded(floorLog.lines), (std::vector<std::string>{"enter Ball", "stay Ball", "exit Ball"}));
    // Both sides hear each step's news before the next step's: enter, then a stay per step, then exit.
    const size_t stays = ballLog.lines.size() - 2;
    // The count is the log size less one enter and one exit: a log of 22 lines gives 20 stays.
    EXPECT_GE(stays, 20u);
    // Lines in the shared list carry the listener's name in front, unlike those in each log's own
    // list. In every step the floor is expected to be told before the ball.
    std::vector<std::string> expected{"Floor enter Ball", "Ball enter Floor"};
    for (size_t i = 0; i < stays; ++i) expected.insert(expected.end(), {"Floor stay Ball", "Ball stay Floor"});
    expected.insert(expected.end(), {"Floor exit Ball", "Ball exit Floor"});
    EXPECT_EQ(all, expected);
}

TEST_F(PhysicsTest, BouncingBallGivesWellFormedContactsOnEveryBounce) {
    floor();
    Rigidbody& b = ball("Ball", {0.f, 2.25f, 0.f}, 0.25f, CollisionDetectionMode::ContinuousDynamic, 0.8f);
    auto& log = b.object().addComponent<ContactLog>();
    steps(150);
    EXPECT_TRUE(wellFormed(log.lines));
    // Three enters need only two exits, because the last contact may still be open after 150
    // steps.
    EXPECT_GE(std::count(log.lines.begin(), log.lines.end(), "enter Floor"), 3) << "expected several bounces";
    EXPECT_GE(std::count(log.lines.begin(), log.lines.end(), "exit Floor"), 2);
}

TEST_F(PhysicsTest, CollisionTellsTheOtherColliderTheContactsAndTheImpactVelocity) {
    BoxCollider& f = floor();
    auto& floorLog = f.object().addComponent<ContactLog>();
    Rigidbody& b = ball("Ball", {0.f, 2.25f, 0.f});
    auto& ballLog = b.object().addComponent<ContactLog>();
    // Stopping at the first line leaves each log's last collision at the enter; running on would
    // replace it with a later stay, whose velocity is no longer that of the impact.
    ASSERT_GT(stepUntil([&] { return !ballLog.lines.empty(); }, 200), 0);

    const Collision& seenByBall = ballLog.last;
    EXPECT_EQ(seenByBall.collider, &f);
    // The floor is a collider with no body, so the ball is given a null rigidbody and must
    // identify the other side by its collider or object.
    EXPECT_EQ(seenByBall.rigidbody(), nullptr);
    EXPECT_EQ(&seenByBall.object(), &f.object());
    ASSERT_FALSE(seenByBall.contacts.empty());
    for (const ContactPoint& c : seenByBall.contacts) {
        EXPECT_NEAR(c.normal.y, 1.f, 1e-3f) << "normal from the floor toward the ball";
        EXPECT_NEAR(c.point.y, 0.f, 0.05f);
    }
    EXPECT_LT(seenByBall.relativeVelocity.y, -5.f) << "the speed of impact, not what the solver left";

    // The same contact seen from the other side: normal and relative velocity both change sign, so
    // the ball reads +1 and below -5 where the floor reads -1 and above 5.
    const Collision& seenByFloor = floorLog.last;
    EXPECT_EQ(seenByFloor.rigidbody(), &b);
    ASSERT_FALSE(seenByFloor.contacts.empty());
    EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1.f, 1e-3f);
    EXPECT_GT(seenByFloor.relativeVelocity.y, 5.f);
}

struct TriggerCase {
    float speed;
};

class TriggerVolume : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(TriggerVolume, ReportsEnterStayExitAndNeverPushesTheBall) {
    const float speed = GetParam();
    SceneObject& hoop = make("Hoop", {3.f, 5.f, 0.f});
    hoop.addComponent<BoxCollider>().setIsTrigger(true);
    auto& hoopLog = hoop.addComponent<ContactLog>();
    Rigidbody& b = ball("Ball", {0.f, 5.f, 0.f});
    auto& ballLog = b.object().addComponent<ContactLog>();
    // With gravity and angular drag off nothing else should alter the motion, which lets the loop
    // compare velocity and height exactly instead of within a tolerance.
    b.setUseGravity(false);
    b.setAngularDrag(0.f);
    b.setVelocity({speed, 0.f, 0.f});
    // Ends once the ball is well past the hoop at x = 3; the cap of 200 steps bounds the slow
    // speeds.
    for (int i = 0; i < 200 && b.position().x < 12.f; ++i) {
        step();
        ASSERT_EQ(b.velocity(), (Vector3{speed, 0.f, 0.f})) << "the trigger pushed the ball at step " << i;
        ASSERT_EQ(b.position().y, 5.f);
    }
    // A ball fast enough to cross the hoop within one step only passes: enter, then exit.
    const bool passing = speed * float(kFixedStep) > 1.f + 0.5f;
    // The stay line is expected only when one step's travel, speed times kFixedStep, is at most
    // 1.5 units. Above that, no stay may appear in either log.
    const std::vector<std::string> seenByBall = passing ? std::vector<std::string>{"trigger-enter Hoop", "trigger-exit Hoop"}
                                                        : std::vector<std::string>{"trigger-enter Hoop", "trigger-stay Hoop", "trigger-exit Hoop"};
    const std::vector<std::string> seenByHoop = passing ? std::vector<std::string>{"trigger-enter Ball", "trigger-exit Ball"}
                                                        : std::vector<std::string>{"trigger-enter Ball", "trigger-stay Ball", "trigger-exit Ball"};
    EXPECT_EQ(folded(ballLog.lines), seenByBall);
    EXPECT_EQ(folded(hoopLog.lines), seenByHoop);
    EXPECT_EQ(ballLog.lines.front(), "trigger-enter Hoop") << "entered once";
    // Counts in the raw log, since folding would hide two enters in a row.
    EXPECT_EQ(std::count(ballLog.lines.begin(), ballLog.lines.end(), "trigger-enter Hoop"), 1);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TriggerVolume, ::testing::Values(2.f, 8.f, 20.f, 40.f, 100.f, 250.f));

TEST_F(PhysicsTest, TriggerRidingOnABodyReportsToItsObjectAndTheBodysObject) {
    // The post stands 1 unit beside the ball's path. Its near face is at z = 0.9, inside the
    // aura's radius of 1.5 but clear of the ball itself.
    SceneObject& post = make("Post", {3.f, 5.f, 1.f});
    post.addComponent<BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
    auto& postLog = post.addComponent<ContactLog>();
    Rigidbody& b = ball("Ball", {0.f, 5.f, 0.f});
    auto& ballLog = b.object().addComponent<ContactLog>();
    // The aura has no body of its own, so its collider attaches to the body on its parent, and its
    // trigger events go to both objects.
    SceneObject& aura = make("Aura", Vector3{0.f}, identityRotation(), &b.object());
    auto& auraCollider = aura.addComponent<SphereCollider>();
    auraCollider.setRadius(1.5f);
    auraCollider.setIsTrigger(true);
    auto& auraLog = aura.addComponent<ContactLog>();
    b.setUseGravity(false);
    b.setVelocity({5.f, 0.f, 0.f});
    steps(80);
    EXPECT_EQ(auraCollider.attachedRigidbody(), &b);
    EXPECT_EQ(b.velocity(), (Vector3{5.f, 0.f, 0.f})) << "the ball met its own trigger or the post";
    EXPECT_EQ(folded(auraLog.lines),
              (std::vector<std::string>{"trigger-enter Post", "trigger-stay Post", "trigger-exit Post"}));
    // The ball touches nothing itself, so each line in its log must have come from the aura's
    // trigger.
    EXPECT_EQ(folded(ballLog.lines), folded(auraLog.lines));
    // The post is told the name of the object holding the collider, Aura, not that of the body's
    // object, Ball.
    EXPECT_EQ(folded(postLog.lines),
              (std::vector<std::string>{"trigger-enter Aura", "trigger-stay Aura", "trigger-exit Aura"}));
}

TEST_F(PhysicsTest, KinematicBodiesMeetSimulatedBodiesOnlyNotScenery) {
    // A kinematic trigger and a kinematic solid sweep through a static table and a floating ball.
    SceneObject& table = make("Table", {0.f, 0.f, 0.f});
    // The table reaches from z = -1 to 1, so both hands pass through it, the one at z = 0 and the
    // one at 0.6.
    table.addComponent<BoxCollider>().setSize({1.f, 1.f, 2.f});
    auto& tableLog = table.addComponent<ContactLog>();
    Rigidbody& floating = ball("Ball", {2.f, 0.f, 0.f});
    floating.setUseGravity(false);
    auto& ballLog = floating.object().addComponent<ContactLog>();
    auto makeHand = [&](const std::string& name, bool trigger, float z) -> Rigidbody& {
        SceneObject& hand = make(name, {-3.f, 0.f, z});
        auto& c = hand.addComponent<BoxCollider>();
        c.setSize({0.5f, 0.5f, 0.5f});
        c.setIsTrigger(trigger);
        auto& body = hand.addComponent<Rigidbody>();
        body.setIsKinematic(true);
        return body;
    };
    Rigidbody& sensing = makeHand("Sensing", true, 0.f);
    // Half a unit wide at z = 0.6, this hand has its near face at 0.35 and passes beside the ball,
    // which is why the ball's log names only Sensing.
    Rigidbody& solid = makeHand("Solid", false, 0.6f);
    // 80 steps of 0.1 carry both hands from x = -3 to 5, through the table at 0 and past the ball
    // at 2.
    for (int i = 0; i < 80; ++i) {
        sensing.movePosition(sensing.position() + Vector3{0.1f, 0.f, 0.f});
        solid.movePosition(solid.position() + Vector3{0.1f, 0.f, 0.f});
        step();
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(tableLog.lines.empty()) << "scenery meets no kinematic body, trigger or not: " << tableLog.lines.front();
    EXPECT_EQ(folded(ballLog.lines), (std::vector<std::string>{"trigger-enter Sensing", "trigger-stay Sensing", "trigger-exit Sensing"}))
        << "a simulated body still meets a kinematic trigger";
}

TEST_F(PhysicsTest, CompoundPartTellsItsOwnObjectAndTheBodysObject) {
    auto& floorLog = floor().object().addComponent<ContactLog>();
    SceneObject& chair = make("Chair", {0.f, 2.f, 0.f});
    Rigidbody& body = chair.addComponent<Rigidbody>();
    auto& chairLog = chair.addComponent<ContactLog>();
    SceneObject& seat = make("Seat", Vector3{0.f}, identityRotation(), &chair);
    seat.addComponent<BoxCollider>().setSize({1.f, 0.1f, 1.f});
    auto& seatLog = seat.addComponent<ContactLog>();
    SceneObject& leg = make("Leg", {0.f, -0.5f, 0.f}, identityRotation(), &chair);
    auto& legCollider = leg.addComponent<BoxCollider>();
    // The leg's centre is 0.5 below the chair's origin and it is 1 tall, so its foot is 1 below.
    // Standing on a floor at height 0, the chair's origin rests at y = 1 and the seat's underside
    // at 0.95.
    legCollider.setSize({0.8f, 1.f, 0.8f});  // wide enough to stand
    auto& legLog = leg.addComponent<ContactLog>();
    steps(150);

    EXPECT_EQ(legCollider.attachedRigidbody(), &body);
    EXPECT_NEAR(chair.transform().position().y, 1.f, 0.03f) << "the chair stands on its leg";
    // Only the first folded line is compared, so a chair that rocks and touches again while
    // settling does not fail the test.
    EXPECT_EQ(folded(legLog.lines).front(), "enter Floor");
    EXPECT_EQ(folded(chairLog.lines).front(), "enter Floor");
    EXPECT_TRUE(seatLog.lines.empty()) << "the seat never touched the floor";
    EXPECT_EQ(folded(floorLog.lines).front(), "enter Leg");
    // The floor's log names the leg, which holds the collider, while the collision's rigidbody is
    // the chair's.
    EXPECT_EQ(floorLog.last.rigidbody(), &body);
}

TEST_F(PhysicsTest, DeactivatingAnObjectMidContactSendsExitToTheOtherSideOnly) {
    std::vector<std::string> all;
    SceneObject& f = floor().object();
    f.addComponent<ContactLog>(&all);
    Rigidbody& b = ball("Ball", {0.f, 0.5f, 0.f});
    b.object().addComponent<ContactLog>(&all);
    steps(30);
    // The ball hears each step after the floor, so a settled contact leaves its stay as the last
    // line.
    ASSERT_EQ(all.back(), "Ball stay Floor");
    all.clear();

    // The exit goes only to the side that is still active. Running three steps also shows that it
    // is not repeated.
    b.object().setActive(false);
    steps(3);
    EXPECT_EQ(all, (std::vector<std::string>{"Floor exit Ball"}));

    all.clear();
    // Coming back in the same place counts as a new contact: both sides get an enter, not a stay.
    b.object().setActive(true);
    steps(2);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], "Floor enter Ball");
    EXPECT_EQ(all[1], "Ball enter Floor");

    all.clear();
    f.setActive(false);  // the floor goes: the ball hears it and falls
    steps(30);
    EXPECT_EQ(all, (std::vector<std::string>{"Ball exit Floor"}));
    EXPECT_LT(b.position().y, -0.5f);
}

TEST_F(PhysicsTest, DisablingAColliderEndsItsContactsForBothLivingSides) {
    std::vector<std::string> all;
    floor().object().addComponent<ContactLog>(&all);
    Rigidbody& b = ball("Ball", {0.f, 0.5f, 0.f});
    b.object().addComponent<ContactLog>(&all);
    steps(30);
    all.clear();
    // The ball's object stays active and only its collider goes, so unlike deactivation both sides
    // hear the exit.
    b.object().getComponent<SphereCollider>()->setEnabled(false);
    steps(30);
    EXPECT_EQ(all, (std::vector<std::string>{"Floor exit Ball", "Ball exit Floor"}));
    EXPECT_LT(b.position().y, -0.5f) << "a ball without its collider falls through";
}

TEST_F(PhysicsTest, DeactivatingItselfInACallbackStopsFurtherCallsToIt) {
    std::vector<std::string> all;
    floor().object().addComponent<ContactLog>(&all);
    Rigidbody& b = ball("Ball", {0.f, 1.f, 0.f});
    // Added before the log, so it runs first and the log's own enter must then be withheld.
    b.object().addComponent<SwitchOff>();
    auto& ballLog = b.object().addComponent<ContactLog>(&all);
    steps(60);
    EXPECT_TRUE(ballLog.lines.empty()) << "a component after the one that switched the object off was called";
    // The floor was told of the enter before the ball switched itself off, so it is owed a
    // matching exit.
    EXPECT_EQ(all, (std::vector<std::string>{"Floor enter Ball", "Floor exit Ball"}));
    EXPECT_FALSE(b.object().activeSelf());
}

TEST_F(PhysicsTest, DestroyingItselfInACallbackIsSafeAndEndsItsCalls) {
    std::vector<std::string> all;
    floor().object().addComponent<ContactLog>(&all);
    for (int i = 0; i < 3; ++i) {
        // Start heights of 1.0, 1.1 and 1.2 make the balls land one after another, so each enter
        // and exit pair is complete before the next ball's enter.
        Rigidbody& b = ball("Ball" + std::to_string(i), {float(i), 1.f + 0.1f * float(i), 0.f});
        b.object().addComponent<DestroySelf>();
        b.object().addComponent<ContactLog>(&all);
    }
    steps(80);
    EXPECT_EQ(scenes().persistentScene().find("Ball0"), nullptr) << "destroyed at the end of the frame";
    // Only the floor hears anything: each ball's enter and, once it is gone, its exit.
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {"Floor enter Ball" + std::to_string(i), "Floor exit Ball" + std::to_string(i)});
    EXPECT_EQ(all, expected);
}

TEST_F(PhysicsTest, DestroyingTheOtherObjectInACallbackEndsTheContact) {
    std::vector<std::string> all;
    floor().object().addComponent<ContactLog>(&all);
    Rigidbody& b = ball("Ball", {0.f, 1.f, 0.f});
    b.object().addComponent<ContactLog>(&all);
    // Added after the log, so the ball's enter is written before the floor is destroyed. The
    // floor, now the destroyed side, gets no exit.
    b.object().addComponent<DestroyOther>();
    steps(60);
    EXPECT_EQ(scenes().persistentScene().find("Floor"), nullptr);
    EXPECT_EQ(all, (std::vector<std::string>{"Floor enter Ball", "Ball enter Floor", "Ball exit Floor"}));
    EXPECT_LT(b.position().y, -1.f);
}

class RemoveWhatEnters : public Component {
public:
    void onTriggerEnter(Collider& other) override { scenes().destroy(other.object()); }
};

TEST_F(PhysicsTest, HoopThatRemovesTheBallEnteringItHearsTheExitAndTheBallHearsNothingMore) {
    std::vector<std::string> all;
    SceneObject& hoop = make("Hoop", {3.f, 5.f, 0.f});
    hoop.addComponent<BoxCollider>().setIsTrigger(true);
    // Comes before the hoop's log, so the ball is already marked for destruction when the rest of
    // the enter calls are made.
    hoop.addComponent<RemoveWhatEnters>();
    hoop.addComponent<ContactLog>(&all);
    Rigidbody& b = ball("Ball", {0.f, 5.f, 0.f});
    b.object().addComponent<ContactLog>(&all);
    b.setUseGravity(false);
    b.setVelocity({10.f, 0.f, 0.f});
    steps(60);
    EXPECT_EQ(scenes().persistentScene().find("Ball"), nullptr);
    // The hoop's first component removed the ball: the hoop's log still hears the enter; the ball,
    // called after, does not.
    EXPECT_EQ(all, (std::vector<std::string>{"Hoop trigger-enter Ball", "Hoop trigger-exit Ball"}));
}

TEST_F(PhysicsTest, ObjectDestroyedBetweenStepsEndsItsContactsOnce) {
    std::vector<std::string> all;
    floor().object().addComponent<ContactLog>(&all);
    Rigidbody& b = ball("Ball", {0.f, 0.5f, 0.f});
    b.object().addComponent<ContactLog>(&all);
    steps(30);
    all.clear();
    scenes().destroy(b.object());  // during the frame's update; freed at its end
    // Several steps, to show that the exit arrives exactly once.
    steps(5);
    EXPECT_EQ(all, (std::vector<std::string>{"Floor exit Ball"}));
}

TEST_F(PhysicsTest, ObjectDeactivatedAndDestroyedBeforeTheNextStepStillEndsItsContacts) {
    std::vector<std::string> all;
    floor().object().addComponent<ContactLog>(&all);
    Rigidbody& b = ball("Ball", {0.f, 0.5f, 0.f});
    b.object().addComponent<ContactLog>(&all);
    steps(30);
    all.clear();
    b.object().setActive(false);
    scenes().destroy(b.object());
    scenes().flushDestroyed();  // freed before any dispatch could tell the floor
    // Checked before any further step: the flush itself has to deliver the exit, because the ball
    // no longer exists when the next step runs.
    EXPECT_EQ(all, (std::vector<std::string>{"Floor exit Ball"}));
    steps(5);
    // The following steps must not report the same ending again.
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(PhysicsTest, TheSameSceneGivesTheSameCallbacks) {
    // Builds, runs and tears down the whole scene, so the second call starts from the same state
    // as the first.
    auto run = [&] {
        std::vector<std::string> all;
        floor().object().addComponent<ContactLog>(&all);
        for (int i = 0; i < 6; ++i) {
            // Neighbours are 0.3 apart in x and 0.1 in z but 0.6 in height, so the balls come down
            // almost above one another and can strike each other as well as the floor.
            Rigidbody& b = ball("Ball" + std::to_string(i), {0.3f * float(i), 1.f + 0.6f * float(i), 0.1f * float(i)}, 0.25f,
                                CollisionDetectionMode::ContinuousDynamic, 0.6f);
            b.object().addComponent<ContactLog>(&all);
        }
        steps(200);
        // The logs hold a pointer to the local list, so the scene is cleared before the list goes
        // out of scope.
        scenes().reset();
        physics().reset();
        return all;
    };
    const auto first = run();
    const auto second = run();
    // Guards the comparison below, which two empty or nearly empty logs would pass without showing
    // anything.
    EXPECT_GT(first.size(), 50u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace quorvik_test
