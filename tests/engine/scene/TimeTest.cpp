#include "engine/scene/Random.hpp"
#include "engine/scene/Time.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(Time, FixedStepsFollowScaledGameTimeWithCap) {
    Time t;
    t.setTimeScale(1.3f);
    int steps = 0;
    for (int i = 0; i < 600; ++i) steps += t.beginFrame(1.0 / 60);
    // 10 real seconds at scale 1.3 = 13 game seconds = 650 steps of 0.02 s (give or take the last one).
    EXPECT_NEAR(t.time(), 13.f, 1e-3f);
    EXPECT_NEAR(t.realTime(), 10.f, 1e-4f);
    EXPECT_GE(steps, 649);
    EXPECT_LE(steps, 650);
    // A long stall is capped at a third of a second of game time.
    Time stalled;
    EXPECT_EQ(stalled.beginFrame(5.0), 16);
    EXPECT_NEAR(stalled.time(), 1.f / 3.f, 1e-6f);
}

TEST(Random, SeededStreamsRepeatAndRangesAreClosed) {
    Random a, b;
    a.seed(42);
    b.seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(-5, 5), b.range(-5, 5));
    Random r;
    r.seed(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = r.range(-5.f, 5.f);
        ASSERT_GE(v, -5.f);
        ASSERT_LE(v, 5.f);
    }
}
