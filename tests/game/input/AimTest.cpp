// The slingshot aim: drags on the game screen, through the real dispatcher, become the launch velocity,
// the horizontal aim and the spawn point's heading.
#include "ThrowKit.hpp"

#include "engine/input/Input.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/input/DirectionSystem.hpp"
#include "game/input/SpawnPoint.hpp"
#include "game/input/SpawnPointRotationSystem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kPresetYaw = 17.f;  // the heading the spawn point starts each case with
constexpr float kPresetPitch = 5.f;

struct AimCase {
    const char* name;
    Vector2 screen;
    float power;
    Vector2 start;
    std::vector<Vector2> moves;  // the finger's positions after the drag started
    Vector3 directionMultiply;
    Vector3 direction;
    std::optional<float> yaw;  // nothing: the spawn point keeps its heading
    float startY;              // the drag's start height afterwards
};

void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

class Aim : public ::testing::TestWithParam<AimCase>, public test::GameFixture {};

TEST_P(Aim, TheDragSetsLaunchVelocityAimAndHeading) {
    const AimCase& c = GetParam();
    engine::input().setScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    throwkit::playThrowLevel(*this);
    Quorvik::RuntimeData& runtime = test::runtimeOf(*this);
    runtime.Power = c.power;
    engine::Transform& spawn = throwkit::spawnPoint(*this).transform();
    spawn.setRotation(engine::euler(kPresetPitch, kPresetYaw, 0.f));

    throwkit::beginDragAt(*this, c.start);
    for (Vector2 at : c.moves) throwkit::moveTo(*this, at);

    EXPECT_TRUE(throwkit::near(runtime.DirectionMultiply, c.directionMultiply, 0.05f));
    EXPECT_TRUE(throwkit::near(runtime.Direction, c.direction, 1e-4f));
    EXPECT_FLOAT_EQ(runtime.StartMousePosition.y, c.startY);
    const Vector3 angles = spawn.eulerAngles();
    EXPECT_NEAR(angles.y, c.yaw.value_or(kPresetYaw), 0.05f);
    EXPECT_NEAR(angles.x, kPresetPitch, 1e-3f) << "only the heading follows the aim";
    EXPECT_NEAR(std::fmod(angles.z + 180.f, 360.f) - 180.f, 0.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, Aim,
    ::testing::Values(
        // The worked example: a quarter screen to the right and half a screen down.
        AimCase{"WorkedExample", {1080, 1920}, 80, {540, 1200}, {{810, 240}}, {-20, 22.36f, 40}, {-0.25f, 0, 0.5f}, 333.43f, 1200},
        AimCase{"StraightDownHalfTheScreen", {1080, 1920}, 80, {540, 1500}, {{540, 540}}, {0, 20, 40}, {0, 0, 0.5f}, 0.f, 1500},
        // Above the start the start follows the finger: no pull, no turn.
        AimCase{"StraightUp", {1080, 1920}, 80, {540, 1000}, {{540, 1400}}, {0, 0, 0}, {0, 0, 0}, std::nullopt, 1400},
        AimCase{"SidewaysRight", {1080, 1920}, 80, {540, 1200}, {{810, 1200}}, {-20, 10, 0}, {-0.25f, 0, 0}, 270.f, 1200},
        AimCase{"SidewaysLeft", {1080, 1920}, 80, {540, 1200}, {{270, 1200}}, {20, 10, 0}, {0.25f, 0, 0}, 90.f, 1200},
        // Up to 1400 first, then down to 920: the pull is measured from 1400, not from the touch at 1000.
        AimCase{"PullFromTheHighestPoint", {1080, 1920}, 80, {540, 1000}, {{540, 1300}, {540, 1400}, {540, 920}}, {0, 10, 20},
                {0, 0, 0.25f}, 0.f, 1400},
        AimCase{"DoublePowerDoublesTheVelocity", {1080, 1920}, 160, {540, 1200}, {{810, 240}}, {-40, 44.72f, 80},
                {-0.25f, 0, 0.5f}, 333.43f, 1200},
        // The drag counts in fractions of the screen.
        AimCase{"HalfSizeScreen", {540, 960}, 80, {270, 600}, {{405, 120}}, {-20, 22.36f, 40}, {-0.25f, 0, 0.5f}, 333.43f, 600},
        // Back at the start: a zero drag gives no velocity, and the heading of the move before stays.
        AimCase{"BackToTheStart", {1080, 1920}, 80, {540, 1200}, {{700, 900}, {540, 1200}}, {0, 0, 0}, {0, 0, 0}, 316.53f, 1200}),
    [](const ::testing::TestParamInfo<AimCase>& row) { return std::string(row.param.name); });

// The rule on its own, at the numbers of the worked example.
TEST(AimFromDrag, TheWorkedExample) {
    const Quorvik::Aim aim = Quorvik::AimFromDrag({540, 1200}, {810, 240}, {1080, 1920}, 80);
    EXPECT_TRUE(throwkit::near(aim.DirectionMultiply, {-20.f, 80.f * 0.5f * std::sqrt(0.25f * 0.25f + 0.5f * 0.5f), 40.f}, 1e-4f));
    EXPECT_TRUE(throwkit::near(aim.Direction, {-0.25f, 0.f, 0.5f}, 1e-6f));
    EXPECT_EQ(aim.Start, Vector2(540, 1200));
    EXPECT_NEAR(Quorvik::YawOf(aim.Direction), 360.f - std::atan(0.5f) * engine::kRadToDeg, 1e-3f);
}

}  // namespace
