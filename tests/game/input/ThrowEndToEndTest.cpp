// One throw in the game's test level, from the start control to the launch, through real pointer events
// and the frame's own dispatch, checked against the aim rule.
#include "ThrowKit.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"
#include "game/input/Mark.hpp"
#include "game/input/SpawnPoint.hpp"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vector2;
using engine::Vector3;

namespace {

TEST(ThrowEndToEnd, ADragAndReleaseInTheTestLevelLaunchesTheAimedBall) {
    test::GameFixture game;
    test::TraceLog trace;
    engine::input().setScreenSize(1080, 1920);
    game.load("Test");
    game.frames(2);
    test::startPlay(game);
    ASSERT_EQ(test::runtimeOf(game).GameState, Quorvik::GameState::Play);
    const float power = test::runtimeOf(game).Power;

    // Pressed above the start, dragged onto it, then down (and a touch to the left) onto the first chair, and let go.
    const Vector2 start{540, 1200}, end{536, 1056};
    game.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Down, start + Vector2{0, 15}); });
    game.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Move, start); });
    for (int i = 1; i <= 4; ++i)
        game.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Move, start + (end - start) * (i / 4.f)); });

    // While aiming the preview is up and ends on the first chair, marked green.
    const Quorvik::Mark& marker = throwkit::marker(game);
    ASSERT_NE(throwkit::line(game), nullptr);
    EXPECT_TRUE(throwkit::line(game)->enabled());
    EXPECT_GT(throwkit::line(game)->positionCount(), 2);
    EXPECT_TRUE(marker.View->activeSelf());
    EXPECT_EQ(marker.MeshRenderers.front()->getColor(), test::gameOf(game)._static->ArcColorGreen);

    game.frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Up, end); });
    EXPECT_FALSE(marker.View->activeSelf());
    game.frames(8);

    const auto launches = trace.ofType("launch");
    ASSERT_EQ(launches.size(), 1u);
    const float nx = (end.x - start.x) / 1080.f, ny = (end.y - start.y) / 1920.f;
    const Vector3 aimed{-power * nx, power * 0.5f * std::sqrt(nx * nx + ny * ny), -power * ny};
    EXPECT_TRUE(throwkit::near(throwkit::vec3(launches[0]["velocity"]), aimed, 1e-4f));
    EXPECT_TRUE(throwkit::near(throwkit::vec3(launches[0]["position"]), throwkit::spawnPoint(game).transform().position(), 1e-5f));
    for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(launches[0]["spin"][i].get<float>()), test::gameOf(game)._static->AngularVelocityValue);
    // The spawn point faces the aim: to the right of straight ahead for a pull to the left.
    EXPECT_NEAR(throwkit::spawnPoint(game).transform().eulerAngles().y, std::atan2(-nx, -ny) * engine::kRadToDeg, 0.05f);
}

}  // namespace
