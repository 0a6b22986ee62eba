// The player's hand as the level bot models it: the release point misses by Gaussian noise that scales
// with the screen, the power holds, the same seed gives the same try; and the rates it yields, with
// their intervals and the throws a player expects to need.
#include "app/AimModel.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

using namespace Quorvik::app;

TEST(AimModel, MissesTheReleasePointBySigmaAndKeepsThePowerAndTheFrames) {
    // Each throw is written as pull x, pull y and power, followed by its frame.
    const std::vector<TimedThrow> plan = {{{-100.f, -600.f, 75.25f}, 3}, {{40.f, -300.f, 120.f}, 60}};
    const AimModel model;
    double sx = 0, sy = 0, sxx = 0, syy = 0;
    const int n = 4000;
    for (int k = 0; k < n; ++k) {
        // One seed per try, 1000 to 4999, so every run of the test draws the same samples and the
        // limits below do not pass or fail by luck.
        const std::vector<TimedThrow> t = noisyTry(plan, model, 1000u + static_cast<std::uint64_t>(k));
        ASSERT_EQ(t.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(t[i].frame, plan[i].frame);
            EXPECT_EQ(t[i].aim.power, plan[i].aim.power) << "the slider holds the power";
            // A multiple of an eighth becomes a whole number when multiplied by 8, as 12.375
            // becomes 99. Floats hold such values exactly, so plain equality is enough.
            EXPECT_EQ(t[i].aim.dx * 8.f, std::round(t[i].aim.dx * 8.f)) << "eighths of a pixel";
        }
        // Only the first throw is gathered. Its pull lies many sigmas inside the screen limits, so
        // keeping the release on the screen does not skew the statistics.
        const double dx = t[0].aim.dx - plan[0].aim.dx, dy = t[0].aim.dy - plan[0].aim.dy;
        sx += dx, sy += dy, sxx += dx * dx, syy += dy * dy;
    }
    // The mean of 4000 samples with a sigma of 20 strays by about 20 / sqrt(4000) = 0.32, so 1.5
    // leaves more than four times that.
    EXPECT_NEAR(sx / n, 0.0, 1.5);
    EXPECT_NEAR(sy / n, 0.0, 1.5);
    // The spread is measured around zero, the planned point, and its own error is about 20 /
    // sqrt(8000) = 0.22, well within the tolerance of 1.
    EXPECT_NEAR(std::sqrt(sxx / n), 20.0, 1.0);
    EXPECT_NEAR(std::sqrt(syy / n), 20.0, 1.0);
}

TEST(AimModel, TheSameSeedGivesTheSameTryAndTheThrowsOfATryMissIndependently) {
    const std::vector<TimedThrow> plan = {{{0.f, -500.f, 80.f}, 3}, {{0.f, -500.f, 80.f}, 50}};
    const AimModel model;
    EXPECT_EQ(noisyTry(plan, model, 7), noisyTry(plan, model, 7));
    // A model that ignored its seed would pass the line above and fail here.
    EXPECT_NE(noisyTry(plan, model, 7), noisyTry(plan, model, 8));
    const std::vector<TimedThrow> t = noisyTry(plan, model, 7);
    // Both throws are planned alike, so noise drawn once for the whole try would make them equal.
    EXPECT_NE(t[0].aim, t[1].aim) << "the same planned throw twice is missed two ways";
}

TEST(AimModel, SpreadsWithTheScreenAndKeepsTheReleaseOnIt) {
    AimModel big;
    big.screenWidth = 2160.f;
    big.screenHeight = 3840.f;
    // Sigma is proportional to the screen: 40 at a width of 2160 and 30 at 1620 are both one 54th
    // of the width, and 40 at a height of 3840 is one 96th of the height.
    EXPECT_FLOAT_EQ(big.sigmaX(), 40.f);
    EXPECT_FLOAT_EQ(big.sigmaY(), 40.f);
    AimModel wide;
    // Only the width changes, which shows that each axis scales by its own side: the vertical
    // sigma stays at 20.
    wide.screenWidth = 1620.f;
    EXPECT_FLOAT_EQ(wide.sigmaX(), 30.f);
    EXPECT_FLOAT_EQ(wide.sigmaY(), 20.f);

    // A plan at the screen's edge with a very shaky hand: the release stays on the screen.
    AimModel shaky;
    // The planned pull of 1070 is only 8 short of the limit of 1078, so with so wide a spread many
    // of the seeds would leave the screen if the release were not held back.
    shaky.sigma = 400.f;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const Throw t = noisyTry({{{1070.f, -1500.f, 50.f}, 3}}, shaky, seed).front().aim;
        EXPECT_LE(std::abs(t.dx), 1078.f);
        // The vertical limits are uneven: negative is a pull down the screen, which may reach
        // 1536, while a pull up may reach only 288.
        EXPECT_GE(t.dy, -1536.f);
        EXPECT_LE(t.dy, 288.f);
    }
}

// The last two numbers are the expected ends of the interval, given to four places and compared to
// within 0.001.
struct WilsonCase {
    int wins, tries;
    double low, high;
};
class Wilson : public ::testing::TestWithParam<WilsonCase> {};

TEST_P(Wilson, BoundsTheRateAsTheTextbookSays) {
    const WilsonCase& c = GetParam();
    const RateInterval r = wilsonInterval(c.wins, c.tries);
    EXPECT_NEAR(r.low, c.low, 0.001);
    EXPECT_NEAR(r.high, c.high, 0.001);
    // With no tries the division would be 0 / 0. The rate then only has to lie between the bounds,
    // which a NaN would fail.
    if (c.tries > 0) {
        EXPECT_DOUBLE_EQ(r.rate, static_cast<double>(c.wins) / c.tries);
    }
    EXPECT_LE(r.low, r.rate);
    EXPECT_GE(r.high, r.rate);
}

// The bounds are those of a 95 percent interval, z = 1.96. For 0 wins in 10 the upper end is z² /
// (10 + z²) = 3.8416 / 13.8416 = 0.2775, and 10 in 10 mirrors it at 0.7225. No tries at all gives
// the whole range from 0 to 1.
INSTANTIATE_TEST_SUITE_P(Cases, Wilson,
                         ::testing::Values(WilsonCase{0, 10, 0.0, 0.2775}, WilsonCase{10, 10, 0.7225, 1.0}, WilsonCase{5, 10, 0.2366, 0.7634},
                                           WilsonCase{81, 100, 0.7222, 0.8749}, WilsonCase{0, 0, 0.0, 1.0}));

TEST(AimModel, ANoiseFloorKeepsAllOrNothingRatesUncertain) {
    // The plain error sqrt(p(1 - p) / n) is 0 when every try fails or every try wins, which would
    // make 20 tries look like certainty.
    EXPECT_GT(rateError(0, 20), 0.05);
    EXPECT_GT(rateError(20, 20), 0.05);
    // Both rates are one half, so only the number of tries differs; the plain formula gives about
    // 0.016 for 960 tries and 0.072 for 48.
    EXPECT_LT(rateError(480, 960), rateError(24, 48));
}

TEST(AimModel, ExpectedThrowsAreThePlansThrowsOverItsRate) {
    EXPECT_DOUBLE_EQ(expectedThrows(1, 0.5), 2.0);
    // A rate of 0.25 takes four tries on average, and each try costs the plan's 3 throws: 12.
    EXPECT_DOUBLE_EQ(expectedThrows(3, 0.25), 12.0);
    EXPECT_DOUBLE_EQ(expectedThrows(1, 1.0), 1.0);
    // A plan that never wins has no finite count, so callers must be ready for infinity.
    EXPECT_EQ(expectedThrows(2, 0.0), std::numeric_limits<double>::infinity());
}

TEST(PlanOfScript, ReadsBackThePlanTheBotWrote) {
    // The plans cover a single throw, a power that changes and then stays the same, and no throws
    // at all. The empty plan must come back as an empty list, not as a refusal.
    const std::vector<std::vector<TimedThrow>> plans = {
        {{{-120.f, -400.f, 60.5f}, 3}},
        {{{0.f, -1200.f, 20.f}, 3}, {{81.f, -250.f, 90.25f}, 40}, {{-540.f, -20.f, 90.25f}, 90}},
        {},
    };
    for (const auto& plan : plans) {
        std::string error;
        const std::optional<std::vector<TimedThrow>> back = planOfScript(throwScript(plan), error);
        ASSERT_TRUE(back) << error;
        // Exact equality can hold because the pulls and powers are whole numbers, halves or
        // quarters, which floats store without rounding.
        EXPECT_EQ(*back, plan);
    }
}

// The reason serves three ends: the message of a failed check, the printed parameter and, stripped
// to letters and digits, the test's name.
struct ForeignScriptCase {
    const char* why;
    std::string text;
    std::string error;
};
// GoogleTest finds this function by its argument type and prints the reason instead of the raw
// bytes of the struct.
void PrintTo(const ForeignScriptCase& c, std::ostream* out) { *out << c.why; }

class PlanOfForeignScript : public ::testing::TestWithParam<ForeignScriptCase> {};

TEST_P(PlanOfForeignScript, IsRefusedWithWhere) {
    const ForeignScriptCase& c = GetParam();
    std::string error;
    const std::optional<Script> script = parseScript(c.text, "plan.json", error);
    // Each text must parse as a script, so that the refusal comes from planOfScript and not from
    // the parser.
    ASSERT_TRUE(script) << error;
    EXPECT_FALSE(planOfScript(*script, error)) << c.why;
    // The whole message is compared, so a change of wording in planOfScript has to be repeated in
    // the cases.
    EXPECT_EQ(error, c.error) << c.why;
}

namespace {
std::string events(const std::string& list) { return "{\"events\": [" + list + "]}"; }
// Ends with a comma, so another event must follow it in the list.
const std::string kStart = R"({"frame":2,"call":"StartGame"},{"frame":2,"call":"ChangePower","value":80},)";
// Press at y 1590, a first move of 12 to 1578, the pull of 500 to 1078, and the release on the
// same spot.
const std::string kThrow = R"({"frame":3,"pointer":"down","x":540,"y":1590},{"frame":4,"pointer":"move","x":540,"y":1578},)"
                           R"({"frame":5,"pointer":"move","x":540,"y":1078},{"frame":6,"pointer":"up","x":540,"y":1078})";
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanOfForeignScript,
    ::testing::Values(
        ForeignScriptCase{"a key", events(kStart + R"({"frame":3,"key":"Escape"})"), "the event on frame 3 (Escape) is not part of a throw"},
        ForeignScriptCase{"a release without a press", events(kStart + R"({"frame":6,"pointer":"up","x":540,"y":1078})"),
                          "the event on frame 6 releases without a press and a drag"},
        ForeignScriptCase{"no power", events(R"({"frame":2,"call":"StartGame"},)" + kThrow),
                          "the event on frame 6 releases a throw before any ChangePower set its power"},
        ForeignScriptCase{"a press never released", events(kStart + R"({"frame":3,"pointer":"down","x":540,"y":1590})"),
                          "the throw pressed on frame 3 is never released"},
        ForeignScriptCase{"a second press before the release",
                          events(kStart + R"({"frame":3,"pointer":"down","x":540,"y":1590},{"frame":4,"pointer":"down","x":540,"y":1590})"),
                          "the event on frame 4 presses before the throw pressed on frame 3 is released"},
        // The pull of 500 straight down: the bot would press at 540 and move 12 pixels first, as here, but
        // a hand-made script pulls from elsewhere.
        ForeignScriptCase{"a drag the bot would not make",
                          events(kStart + R"({"frame":3,"pointer":"down","x":300,"y":1590},{"frame":4,"pointer":"move","x":300,"y":1578},)"
                                          R"({"frame":5,"pointer":"move","x":300,"y":1078},{"frame":6,"pointer":"up","x":300,"y":1078})"),
                          "it is not a plan of the level bot's form (StartGame and the power on frame 2, then per throw a press, a move "
                          "past the drag threshold, the pull and the release)"}),
    [](const ::testing::TestParamInfo<ForeignScriptCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "a key"
        // becomes "akey". The reasons must stay distinct once stripped, because names in a suite
        // may not repeat.
        std::string name;
        for (const char* c = param.param.why; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST(PlanOfScript, ReadsTheBotsOwnThrow) {
    std::string error;
    const std::optional<Script> script = parseScript(events(kStart + kThrow), "plan.json", error);
    ASSERT_TRUE(script) << error;
    const std::optional<std::vector<TimedThrow>> plan = planOfScript(*script, error);
    ASSERT_TRUE(plan) << error;
    // The pull runs from the first move to the release, 1078 - 1578 = -500, so the 12 pixels
    // before it do not count. The frame is that of the press, 3, and the power of 80 comes from
    // the ChangePower call on frame 2.
    EXPECT_EQ(*plan, (std::vector<TimedThrow>{{{0.f, -500.f, 80.f}, 3}}));
}
