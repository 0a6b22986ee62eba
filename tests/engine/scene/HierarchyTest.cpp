// Two things the frame no longer works out afresh each time: a transform's change stamp and cached
// matrix (a move marks only what it must), and the fixed-step pass's list of components with a
// fixed-step callback. These check that both still give what the plain walk gave.
#include "SceneFixture.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using test::AssetFolder;

namespace {

// --- stamps and matrices ------------------------------------------------------------------------

// Root R -> C -> G, and a second root O.
struct Chain {
    Transform* r;
    Transform* c;
    Transform* g;
    Transform* o;
};

struct MoveCase {
    const char* name;
    std::function<void(Chain&)> move;
    bool r, c, g, o;  // whose stamp must grow
};

Matrix4 expectedWorld(const Transform* t) {
    const Matrix4 local = trs(t->localPosition(), t->localRotation(), t->localScale());
    return t->parent() ? expectedWorld(t->parent()) * local : local;
}

void expectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

const MoveCase kMoves[] = {
    {"MoveRoot", [](Chain& k) { k.r->setPosition({1.f, 2.f, 3.f}); }, true, true, true, false},
    {"RotateMiddle", [](Chain& k) { k.c->setLocalRotation(euler({0.f, 90.f, 0.f})); }, false, true, true, false},
    {"MoveRootTwice",
     [](Chain& k) {
         k.r->setPosition({1.f, 0.f, 0.f});
         k.r->setPositionAndRotation({-4.f, 1.f, 2.f}, euler({30.f, 0.f, 10.f}));
     },
     true, true, true, false},
    {"ScaleRootThenMoveMiddle",
     [](Chain& k) {
         k.r->setLocalScale({2.f, 2.f, 2.f});
         k.c->setLocalPosition({0.f, 1.f, 0.f});
     },
     true, true, true, false},
    {"LeafUnderOtherRoot", [](Chain& k) { k.g->setParent(k.o); }, false, false, true, false},
    {"LeafUnderOtherRootThenMoveThatRoot",
     [](Chain& k) {
         k.g->setParent(k.o);
         k.o->setPosition({0.f, 5.f, 0.f});
         k.r->setPosition({9.f, 9.f, 9.f});  // no longer its ancestor: its place must not change
     },
     true, true, true, true},
    {"MiddleUnderOtherRootWithoutKeepingPose", [](Chain& k) { k.c->setParent(k.o, false); }, false, true, true, false},
    {"MoveOtherRoot", [](Chain& k) { k.o->setPosition({0.f, 0.f, 7.f}); }, false, false, false, true},
};

// Which matrices were read (and so made clean) before the move: the walk that marks them stale stops
// at stale transforms, so every mix of clean and stale must come out right.
enum Read { kNone = 0, kLeaf = 1, kMiddle = 2, kAll = 7 };

class Stamps : public ::testing::TestWithParam<std::tuple<MoveCase, int>> {
protected:
    void SetUp() override {
        assets_.write("scenes/L.json", R"({"objects": []})");
        scenes().loadNow("L");
        Scene& s = *scenes().activeScene();
        k_.r = &s.createObject("R").transform();
        k_.c = &s.createObject("C", k_.r).transform();
        k_.g = &s.createObject("G", k_.c).transform();
        k_.o = &s.createObject("O").transform();
        k_.r->setLocalPosition({0.f, 1.f, 0.f});
        k_.c->setLocalPosition({1.f, 0.f, 0.f});
        k_.c->setLocalRotation(euler({0.f, 0.f, 45.f}));
        k_.g->setLocalPosition({0.f, 0.f, 2.f});
        k_.o->setLocalPosition({-3.f, 0.f, 0.f});
    }
    AssetFolder assets_;
    Chain k_{};
};

TEST_P(Stamps, AMoveStampsItsSubtreeOnlyAndEveryMatrixFollows) {
    const auto& [move, read] = GetParam();
    if (read & kLeaf) (void)k_.g->localToWorld();
    if (read & kMiddle) (void)k_.c->localToWorld();
    if (read == kAll) (void)k_.o->localToWorld(), (void)k_.r->localToWorld();
    const Vector3 leafBefore = k_.g->position();
    const std::uint64_t r0 = k_.r->changeStamp(), c0 = k_.c->changeStamp(), g0 = k_.g->changeStamp(),
                        o0 = k_.o->changeStamp();
    // Read once more after the first read: reading never stamps.
    ASSERT_EQ(k_.g->changeStamp(), g0);

    move.move(k_);

    EXPECT_EQ(k_.r->changeStamp() > r0, move.r) << "R";
    EXPECT_EQ(k_.c->changeStamp() > c0, move.c) << "C";
    EXPECT_EQ(k_.g->changeStamp() > g0, move.g) << "G";
    EXPECT_EQ(k_.o->changeStamp() > o0, move.o) << "O";
    for (const Transform* t : {k_.r, k_.c, k_.g, k_.o}) {
        const Vector3 want = Vector3(expectedWorld(t)[3]);
        expectNear(t->position(), want, t->object().name.c_str());
        expectNear(t->transformPoint({1.f, 0.f, 0.f}), Vector3(expectedWorld(t) * glm::vec4(1.f, 0.f, 0.f, 1.f)),
                   t->object().name.c_str());
    }
    if (std::string(move.name) == "LeafUnderOtherRoot") expectNear(k_.g->position(), leafBefore, "the pose is kept");
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<MoveCase, int>>& param) {
    const int read = std::get<1>(param.param);
    const char* what = read == kNone ? "NothingRead" : read == kLeaf ? "LeafRead" : read == kMiddle ? "MiddleRead" : "AllRead";
    return std::string(std::get<0>(param.param).name) + "_" + what;
}

INSTANTIATE_TEST_SUITE_P(Moves, Stamps,
                         ::testing::Combine(::testing::ValuesIn(kMoves), ::testing::Values(kNone, kLeaf, kMiddle, kAll)),
                         caseName);

// --- the fixed-step pass --------------------------------------------------------------------------

std::vector<std::string>& steps() {
    static std::vector<std::string> log;
    return log;
}

struct Stepper : Component {
    std::string label;
    std::function<void(Stepper&)> onStep;
    void fixedUpdate() override {
        steps().push_back(label);
        if (onStep) onStep(*this);
    }
};
struct Plain : Component {};

class FixedStep : public ::testing::Test {
protected:
    void SetUp() override {
        steps().clear();
        assets_.write("scenes/L.json", R"({"objects": []})");
        scenes().loadNow("L");
    }
    Stepper& stepper(const std::string& label) {
        SceneObject& o = scenes().activeScene()->createObject(label);
        o.addComponent<Plain>();
        auto& s = o.addComponent<Stepper>();
        s.label = label;
        o.addComponent<Plain>();
        return s;
    }
    std::vector<std::string> step() {
        steps().clear();
        scenes().runStarts();
        scenes().fixedUpdate();
        return steps();
    }
    AssetFolder assets_;
};

}  // namespace

TEST_F(FixedStep, CallsInLiveOrderAndComponentsWithoutAStepCostNothingToTheOrder) {
    stepper("a");
    scenes().activeScene()->createObject("quiet").addComponent<Plain>();
    stepper("b");
    stepper("c");
    EXPECT_EQ(step(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(step(), (std::vector<std::string>{"a", "b", "c"})) << "the second pass, on the remembered list";
}

TEST_F(FixedStep, ChangesDuringThePassActAsInTheLiveListItself) {
    Stepper& a = stepper("a");
    Stepper& b = stepper("b");
    stepper("c");
    // a spawns a new stepper on its first step (woken at once, started only before the next step) and
    // switches b off on the second.
    int n = 0;
    a.onStep = [&](Stepper&) {
        if (++n == 1) stepper("new");
        if (n == 2) b.setEnabled(false);
    };
    EXPECT_EQ(step(), (std::vector<std::string>{"a", "b", "c"})) << "a newcomer waits for its start";
    EXPECT_EQ(step(), (std::vector<std::string>{"a", "c", "new"})) << "b switched off by a in the same pass";
    b.setEnabled(true);
    EXPECT_EQ(step(), (std::vector<std::string>{"a", "b", "c", "new"}));
    // A destruction asked for in the pass takes effect at the end of the frame.
    b.onStep = [&](Stepper& self) { scenes().destroy(self.object()); };
    EXPECT_EQ(step(), (std::vector<std::string>{"a", "b", "c", "new"}));
    scenes().flushDestroyed();
    EXPECT_EQ(step(), (std::vector<std::string>{"a", "c", "new"}));
}
