// The play area of a window: the game's portrait shape, as large as fits, centred between bars.
#include "engine/platform/PlayArea.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct AreaCase {
    int windowWidth, windowHeight;
    engine::PlayArea expected;
};

std::ostream& operator<<(std::ostream& out, const AreaCase& c) { return out << c.windowWidth << "x" << c.windowHeight; }

class PlayAreaFit : public ::testing::TestWithParam<AreaCase> {};

constexpr float kPortrait = 1080.f / 1920.f;

TEST_P(PlayAreaFit, KeepsThePortraitShapeCentred) {
    const engine::PlayArea a = engine::fitPlayArea(GetParam().windowWidth, GetParam().windowHeight, kPortrait);
    const engine::PlayArea& e = GetParam().expected;
    EXPECT_EQ(a.x, e.x);
    EXPECT_EQ(a.y, e.y);
    EXPECT_EQ(a.width, e.width);
    EXPECT_EQ(a.height, e.height);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlayAreaFit,
                         ::testing::Values(AreaCase{1080, 1920, {0, 0, 1080, 1920}},  // the phone's own shape
                                           AreaCase{540, 960, {0, 0, 540, 960}},
                                           AreaCase{1920, 1080, {656, 0, 608, 1080}},  // landscape: bars beside
                                           AreaCase{800, 600, {231, 0, 338, 600}},
                                           AreaCase{1000, 3000, {0, 611, 1000, 1778}},  // taller: bars above and below
                                           AreaCase{607, 1080, {0, 0, 607, 1080}}));   // within a pixel: no bars

TEST(PlayArea, WithoutAShapeFillsTheWindowAndMapsPointsIntoIt) {
    const engine::PlayArea whole = engine::fitPlayArea(1920, 1080, 0.f);
    EXPECT_EQ(whole.width, 1920);
    EXPECT_EQ(whole.height, 1080);

    const engine::PlayArea a = engine::fitPlayArea(1920, 1080, kPortrait);
    EXPECT_EQ(a.toArea({656.f, 10.f}), engine::Vector2(0.f, 10.f));
    EXPECT_TRUE(a.contains({700.f, 500.f}));
    EXPECT_FALSE(a.contains({100.f, 500.f}));   // on the left bar
    EXPECT_FALSE(a.contains({1300.f, 500.f}));  // on the right bar
}

}  // namespace
