// The skin choice: the no-modulo stepping rule, the stored skin, the held ball and the balls thrown later.
#include "../input/ThrowKit.hpp"

#include "game/actors/Ball.hpp"
#include "game/ball/BallSkinsSystem.hpp"
#include "game/core/Components.hpp"
#include "game/core/Progress.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

#include <gtest/gtest.h>

#include <climits>

using namespace Quorvik;

namespace {

// Checks how a choice of skin is worked out, stored and shown. A table of cases tests the stepping
// function by itself; the fixture's tests then go through the UI's ChangeSkin, run a frame, and
// compare the stored skin with the one active skin object on the held ball and on thrown balls. A
// choice counts only during play, and it changes the held ball and later throws, never a ball
// already in flight.
struct StepCase {
    int current, step, count, stored;
};

class SkinStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(SkinStep, PastTheEndIsTheFirstAndBelowZeroTheLast) {
    const StepCase& c = GetParam();
    EXPECT_EQ(NextSkin(c.current, c.step, c.count), c.stored);
}

// A step past either end lands on the nearest rule's fixed skin and drops the remainder: 0 + 5
// gives 0 where a modulo would give 2, and 2 - 5 gives 2 where it would give 0. In the INT_MAX
// case a plain int sum of 2 and the step would overflow, so the function has to cope without one.
INSTANTIATE_TEST_SUITE_P(ThreeSkins, SkinStep,
                         ::testing::Values(StepCase{2, 1, 3, 0}, StepCase{0, -1, 3, 2}, StepCase{0, 5, 3, 0},  // not 2
                                           StepCase{1, 1, 3, 2}, StepCase{2, -5, 3, 2}, StepCase{1, 0, 3, 1},
                                           // Steps as large as an int do not wrap round to another skin.
                                           StepCase{2, INT_MAX, 3, 0}, StepCase{0, INT_MIN, 3, 2}));

// The shown skin of a ball: the index of its one active skin object, -1 when none.
int shownSkin(const Ball& ball) {
    int shown = -1;
    for (size_t i = 0; i < ball.Skins.size(); ++i)
        if (ball.Skins[i]->activeSelf()) {
            EXPECT_EQ(shown, -1) << "one skin at a time";
            shown = static_cast<int>(i);
        }
    return shown;
}

class Skins : public ::testing::Test, public test::GameFixture {
protected:
    // Play is started by each test and not by the fixture, because one test needs to make its
    // choice before play.
    void play() { throwkit::playThrowLevel(*this); }
    void step(int value) {
        test::uiOf(*this).ChangeSkin(value);
        // The choice takes effect only when a frame runs, so checking straight after the UI call
        // would be too early.
        frames(1);
    }
    int skinCount() const { return static_cast<int>(test::gameOf(*this)._static->Ball->Skins.size()); }
};

TEST_F(Skins, TheTemplatesFourSkinsHaveTheirNames) {
    play();
    const Ball& ball = *test::gameOf(*this)._static->Ball;
    ASSERT_EQ(ball.Skins.size(), 4u);
    const std::vector<std::string> names = {"Coral", "Mint", "Sun", "Grape"};
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ball.Skins[i]->name, names[i]);
}

TEST_F(Skins, AStepIsStoredAndShownOnTheHeldBall) {
    play();
    ASSERT_EQ(shownSkin(throwkit::heldBall(*this)), 0);
    step(+1);
    EXPECT_EQ(Progress::CurrentSkin(), 1);
    EXPECT_EQ(shownSkin(throwkit::heldBall(*this)), 1);
    step(-1);
    // With four skins the two steps go from 1 to 0 and then to -1, which becomes 3.
    step(-1);
    EXPECT_EQ(Progress::CurrentSkin(), skinCount() - 1) << "below zero lands on the last";
    EXPECT_EQ(shownSkin(throwkit::heldBall(*this)), skinCount() - 1);
    step(+1);
    EXPECT_EQ(Progress::CurrentSkin(), 0) << "past the end lands on the first";
}

TEST_F(Skins, AChoiceBeforePlayIsNotRemembered) {
    throwkit::writeThrowLevel(*this, "Throw");
    load("Throw");
    frames(2);
    step(+1);
    EXPECT_EQ(Progress::CurrentSkin(), 0);
    EXPECT_EQ(shownSkin(throwkit::heldBall(*this)), 0);
}

TEST_F(Skins, BallsInFlightKeepTheirSkinAndLaterBallsShowTheNewOne) {
    play();
    throwkit::world(*this).newEntity().get<SpawnEvent>().Point = {0.f, 2.f, 0.f};
    frames(1);
    step(+2);
    throwkit::world(*this).newEntity().get<SpawnEvent>().Point = {2.f, 2.f, 0.f};
    frames(1);
    std::vector<int> shown;
    for (engine::ecs::Entity e : throwkit::entitiesWith<BallComponent>(*this)) shown.push_back(shownSkin(*e.get<BallComponent>().Ball));
    // The world's entity order need not follow the throws, so the shown skins are sorted before
    // the comparison: 0 for the first ball and 2 for the one thrown after the step.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{0, 2}));
}

TEST_F(Skins, WithoutSkinsTheStoredSkinStaysButTheHeldBallIsStillRefreshed) {
    play();
    Progress::CurrentSkin(1);
    // Only the template's list is emptied, which leaves no skins to step through; the held ball
    // keeps its own list.
    test::gameOf(*this)._static->Ball->Skins.clear();
    Ball& held = throwkit::heldBall(*this);
    // With every skin hidden, a shown one afterwards proves that the held ball was refreshed, even
    // though the stored skin did not change.
    for (const auto& skin : held.Skins) skin->setActive(false);
    step(+1);
    EXPECT_EQ(Progress::CurrentSkin(), 1);
    EXPECT_EQ(shownSkin(held), 1) << "the held ball shows the stored skin again";
}

}  // namespace
