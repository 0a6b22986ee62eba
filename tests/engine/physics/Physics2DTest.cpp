// Flat 2D triggers: a box that starts to overlap a trigger box tells both objects once, and again when it
// leaves; two solid boxes tell nothing; a collider switched off ends its pair without a call.
#include "PhysicsFixture.hpp"

namespace quorvik_test {
namespace {

// Keeps the 2D trigger calls its object receives, in order, each with the name of the other
// object.
class FlatLog : public Component {
public:
    void onTriggerEnter2D(Collider2D& other) override { lines.push_back("enter " + other.object().name); }
    void onTriggerExit2D(Collider2D& other) override { lines.push_back("exit " + other.object().name); }
    std::vector<std::string> lines;
};

class Physics2DTest : public PhysicsTest {
protected:
    // The base fixture resets only the 3D world. The 2D one is reset here, before the base clears
    // the scene, so that no pair carries over into the next test.
    void TearDown() override {
        physics2d().reset();
        PhysicsTest::TearDown();
    }
    Collider2D& flat(const std::string& name, Vector3 position, bool trigger) {
        SceneObject& o = make(name, position);
        auto& c = o.addComponent<Collider2D>();
        c.isTrigger = trigger;
        o.addComponent<FlatLog>();
        return c;
    }
    // Dereferences without a check, so the collider must come from flat(), which adds the log.
    static FlatLog& log(Collider2D& c) { return *c.object().getComponent<FlatLog>(); }
    // Runs the 2D step alone, without the rest of the frame, so a moved transform has to be picked
    // up by step() itself.
    void step2d(int n = 1) {
        for (int i = 0; i < n; ++i) physics2d().step();
    }
};

TEST_F(Physics2DTest, EnteringAndLeavingATriggerIsToldOnceToBothSides) {
    Collider2D& zone = flat("Zone", {0.f, 0.f, 0.f}, true);
    Collider2D& coin = flat("Coin", {3.f, 0.f, 0.f}, false);
    step2d();
    // The boxes are one unit wide here, so centres 0.6 and 0.2 apart on x and y overlap, while the
    // 5 units on z must be ignored.
    coin.transform().setPosition({0.6f, 0.2f, 5.f});  // depth does not matter
    // Three steps inside the zone still give a single enter.
    step2d(3);
    coin.transform().setPosition({3.f, 0.f, 0.f});
    step2d(2);
    EXPECT_EQ(log(zone).lines, (std::vector<std::string>{"enter Coin", "exit Coin"}));
    EXPECT_EQ(log(coin).lines, (std::vector<std::string>{"enter Zone", "exit Zone"}));
}

TEST_F(Physics2DTest, SolidBoxesAndSwitchedOffCollidersTellNothing) {
    Collider2D& a = flat("A", {0.f, 0.f, 0.f}, false);
    Collider2D& b = flat("B", {0.5f, 0.f, 0.f}, false);
    step2d(2);
    EXPECT_TRUE(log(a).lines.empty());
    // The boxes already overlap when B becomes a trigger. The next step must report that as an
    // enter, and one trigger in the pair is enough for it.
    b.isTrigger = true;
    step2d();
    ASSERT_EQ(log(a).lines, (std::vector<std::string>{"enter B"}));
    b.setEnabled(false);
    step2d(2);
    EXPECT_EQ(log(a).lines, (std::vector<std::string>{"enter B"})) << "no exit for a collider switched off";
}

// The offset is scaled with the object: 0.5 * 4 puts the centre at x = 2, with a half width of 2.
// Were the offset ignored, the box would cover -2 to 2, and both positions of B would give the
// opposite result.
TEST_F(Physics2DTest, TheBoxFollowsScaleAndOffset) {
    Collider2D& a = flat("A", {0.f, 0.f, 0.f}, true);
    a.transform().setLocalScale({4.f, 1.f, 1.f});
    a.offset = {0.5f, 0.f};  // covers x from 0 to 4
    Collider2D& b = flat("B", {3.9f, 0.f, 0.f}, false);
    step2d();
    EXPECT_EQ(log(b).lines, (std::vector<std::string>{"enter A"}));
    // B now covers x from -1.1 to -0.1, just short of the box's edge at 0.
    b.transform().setPosition({-0.6f, 0.f, 0.f});
    step2d();
    EXPECT_EQ(log(b).lines, (std::vector<std::string>{"enter A", "exit A"}));
}

}  // namespace
}  // namespace quorvik_test
