// The ball actor on the game's own template: its skins follow the saved progress when it is bound and
// when it is first switched on, and its component viewer lists what its entity carries.
#include "ActorScenes.hpp"

#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"
#include "game/core/Progress.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace Quorvik;
using engine::Vector3;

namespace {

// Which of the ball's skins are switched on, in order.
std::vector<bool> shown(const Ball& ball) {
    std::vector<bool> out;
    for (const auto& skin : ball.Skins) out.push_back(skin->activeSelf());
    return out;
}

std::vector<bool> only(int index, size_t count) {
    std::vector<bool> out(count, false);
    if (index >= 0 && static_cast<size_t>(index) < count) out[static_cast<size_t>(index)] = true;
    return out;
}

struct SkinCase {
    const char* name;
    int stored;
    int shownIndex;  // -1: none
};

std::ostream& operator<<(std::ostream& out, const SkinCase& c) { return out << c.name; }

class SkinTable : public ::testing::TestWithParam<SkinCase>, public test::GameFixture {};

TEST_P(SkinTable, BindingShowsTheStoredSkinOnly) {
    const SkinCase& c = GetParam();
    test::loadEmptyScene(*this);
    // Made while another skin is stored, so that only the binding can show the one asked for.
    Progress::CurrentSkin(c.stored == 1 ? 2 : 1);
    Ball& ball = test::cloneBall({0.f, 1.f, 0.f});
    ASSERT_EQ(ball.Skins.size(), 4u) << "the template has four skins";
    Progress::CurrentSkin(c.stored);
    engine::ecs::World world;

    ball.Init(world);

    EXPECT_EQ(shown(ball), only(c.shownIndex, ball.Skins.size()));
    EXPECT_TRUE(ball.SkinParent->activeSelf()) << "the parent of the skins is not the binding's business";
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinTable,
                         ::testing::Values(SkinCase{"First", 0, 0}, SkinCase{"Middle", 2, 2}, SkinCase{"Last", 3, 3},
                                           SkinCase{"OnePastTheEndHidesAll", 4, -1}, SkinCase{"FarOutHidesAll", 99, -1},
                                           SkinCase{"NegativeHidesAll", -1, -1}),
                         [](const ::testing::TestParamInfo<SkinCase>& row) { return std::string(row.param.name); });

TEST(BallSkins, AHeldBallShowsTheStoredSkinWhenFirstSwitchedOn) {
    test::GameFixture f;
    test::loadEmptyScene(f);
    Progress::CurrentSkin(2);
    Ball& held = test::cloneBall({0.f, 1.f, 0.f});
    held._playable = false;
    EXPECT_EQ(shown(held), only(2, 4));

    // Not playable: the binding leaves the skins alone; only a skin change (or a first switch-on) sets them.
    Progress::CurrentSkin(3);
    engine::ecs::World world;
    held.Init(world);
    EXPECT_EQ(shown(held), only(2, 4));
    held.object().setActive(false);
    held.object().setActive(true);
    EXPECT_EQ(shown(held), only(2, 4)) << "only the first switch-on reads the progress";
    held.UpdateSkin();
    EXPECT_EQ(shown(held), only(3, 4));
}

// --- the component viewer ------------------------------------------------------------------------------

struct ViewerCase {
    const char* name;
    // Binds the ball (or not) and sets up the viewer; frames may run in between.
    std::function<void(test::GameFixture&, Ball&, EcsComponentsViewer&, engine::ecs::World&)> setup;
    const char* text;  // what the viewer shows after one more frame
};

std::ostream& operator<<(std::ostream& out, const ViewerCase& c) { return out << c.name; }

class ViewerTable : public ::testing::TestWithParam<ViewerCase>, public test::GameFixture {};

TEST_P(ViewerTable, ListsTheShortTypeNamesOfTheEntity) {
    const ViewerCase& c = GetParam();
    test::loadEmptyScene(*this);
    Ball& ball = test::cloneBall({0.f, 1.f, 0.f});
    ball.Rigidbody->setIsKinematic(true);
    EcsComponentsViewer& viewer = *ball.object().getComponent<EcsComponentsViewer>();
    // A world of the test's own: its component types are ordered as they first appear in it.
    engine::ecs::World world;
    c.setup(*this, ball, viewer, world);
    frames(1);
    EXPECT_EQ(viewer._, c.text);
}

void bindAndInit(test::GameFixture&, Ball& b, EcsComponentsViewer& v, engine::ecs::World& w) {
    b.Init(w);
    v.Init();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerTable,
    ::testing::Values(
        ViewerCase{"PlayableBall", bindAndInit, "ActorRef\nBallComponent\n"},
        ViewerCase{"WithAPendingContact",
                   [](test::GameFixture& f, Ball& b, EcsComponentsViewer& v, engine::ecs::World& w) {
                       bindAndInit(f, b, v, w);
                       b.Entity.get<CollisionEvent>();
                       b.Entity.get<ChairFlag>();
                   },
                   "ActorRef\nBallComponent\nCollisionEvent\nChairFlag\n"},
        ViewerCase{"FollowsARemoval",
                   [](test::GameFixture& f, Ball& b, EcsComponentsViewer& v, engine::ecs::World& w) {
                       bindAndInit(f, b, v, w);
                       b.Entity.get<TargetEvent>();
                       f.frames(1);
                       b.Entity.remove<BallComponent>();
                   },
                   "ActorRef\nTargetEvent\n"},
        ViewerCase{"NotPlayable",
                   [](test::GameFixture& f, Ball& b, EcsComponentsViewer& v, engine::ecs::World& w) {
                       b._playable = false;
                       bindAndInit(f, b, v, w);
                   },
                   "ActorRef\n"},
        ViewerCase{"NeverInitialised", [](test::GameFixture&, Ball& b, EcsComponentsViewer&, engine::ecs::World& w) { b.Init(w); }, ""},
        ViewerCase{"InitialisedBeforeTheBinding",
                   [](test::GameFixture&, Ball& b, EcsComponentsViewer& v, engine::ecs::World& w) {
                       v.Init();  // copies the still empty handle
                       b.Init(w);
                   },
                   ""},
        ViewerCase{"EntityGoneKeepsTheLastList",
                   [](test::GameFixture& f, Ball& b, EcsComponentsViewer& v, engine::ecs::World& w) {
                       bindAndInit(f, b, v, w);
                       f.frames(1);
                       b.Entity.destroy();
                       w.newEntity().get<SlopeFlag>();  // takes the freed id
                   },
                   "ActorRef\nBallComponent\n"},
        ViewerCase{"WorldGoneKeepsTheLastList",
                   [](test::GameFixture& f, Ball& b, EcsComponentsViewer& v, engine::ecs::World& w) {
                       bindAndInit(f, b, v, w);
                       f.frames(1);
                       w.destroy();
                   },
                   "ActorRef\nBallComponent\n"}),
    [](const ::testing::TestParamInfo<ViewerCase>& row) { return std::string(row.param.name); });

}  // namespace
