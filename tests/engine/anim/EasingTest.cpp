/*
 * Checks the easing curves against a table with one row per curve, giving its value at the middle,
 * its mirror curve, its symmetry and its general shape. Each parameterised test takes one property
 * and runs it over all rows: exact ends, midpoint, shape from dense sampling, mirror and symmetry,
 * and the way from name to curve and back. The last test stands outside the table and pins the
 * default curve, the refusal of unknown names and the number of curves. A new curve therefore
 * needs a row and a new count.
 */
#include "engine/anim/Anim.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace engine;

namespace {

enum class Shape {
    Rising,      // never goes back and stays within 0..1
    Undershoot,  // dips below 0 before rising to 1
    Overshoot,   // passes 1 before settling back
    Both,        // dips below 0 and passes 1
    Bouncing,    // stays within 0..1 but turns back on the way
};

struct EaseCase {
    Ease ease;
    float atHalf;                      // value at t = 0.5
    // Set on the Out row and naming its In curve, so each pair is compared once; Linear is its own
    // mirror. An empty value skips the check.
    std::optional<Ease> mirror;        // Out(t) == 1 - In(1 - t)
    bool pointSymmetric;               // f(t) + f(1 - t) == 1
    Shape shape;
};

// GoogleTest finds this by its name and arguments and prints the curve's name when a row fails.
void PrintTo(const EaseCase& c, std::ostream* out) { *out << easeName(c.ease); }

// The result becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, so curve names have to keep to those.
std::string caseName(const ::testing::TestParamInfo<EaseCase>& info) {
    return std::string(easeName(info.param.ease));
}

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

}  // namespace

TEST_P(EaseCurve, EndsExactlyAtZeroAndOne) {
    const Ease ease = GetParam().ease;
    // The ends are compared exactly, not within a tolerance: an animation that has finished must
    // sit on its target value.
    EXPECT_EQ(easeAt(ease, 0.f), 0.f);
    EXPECT_EQ(easeAt(ease, 1.f), 1.f);
    // Progress outside 0..1 is clamped, so a late update never pushes a value past its end.
    EXPECT_EQ(easeAt(ease, -0.5f), 0.f);
    EXPECT_EQ(easeAt(ease, 3.f), 1.f);
    // Close to the ends the curve is close to its end values (no jump on the last step), Elastic and
    // Expo included.
    EXPECT_NEAR(easeAt(ease, 1e-4f), 0.f, 2e-3f);
    EXPECT_NEAR(easeAt(ease, 1.f - 1e-4f), 1.f, 2e-3f);
}

TEST_P(EaseCurve, MidpointValue) {
    EXPECT_NEAR(easeAt(GetParam().ease, 0.5f), GetParam().atHalf, 1e-4f);
}

TEST_P(EaseCurve, Shape) {
    const EaseCase& c = GetParam();
    // All three start at 0, the value at t = 0, so the loop can begin at sample 1 and still notice
    // a dip in the first step.
    float lowest = 0.f, highest = 0.f, previous = 0.f;
    bool turnsBack = false;
    constexpr int kSamples = 1000;
    for (int i = 1; i <= kSamples; ++i) {
        const float value = easeAt(c.ease, static_cast<float>(i) / kSamples);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        // The small margin keeps rounding on the flat parts of a curve from counting as a turn.
        if (value < previous - 1e-6f) turnsBack = true;
        previous = value;
    }
    // Leaving 0..1 counts only beyond 0.01, so rounding near the ends cannot turn a rising curve
    // into one that overshoots.
    const bool under = lowest < -0.01f;
    const bool over = highest > 1.01f;
    switch (c.shape) {
        case Shape::Rising: EXPECT_FALSE(under || over || turnsBack); break;
        // turnsBack is not asked for here or in the next two cases, since a curve that leaves the
        // range and ends inside it must turn anyway.
        case Shape::Undershoot: EXPECT_TRUE(under && !over); break;
        case Shape::Overshoot: EXPECT_TRUE(over && !under); break;
        case Shape::Both: EXPECT_TRUE(under && over); break;
        case Shape::Bouncing: EXPECT_TRUE(turnsBack && !under && highest <= 1.f + 1e-5f); break;
    }
    // Back overshoots by about 10%, Elastic's first swing by about 37%.
    EXPECT_GE(lowest, -0.15f);
    EXPECT_LE(highest, 1.4f);
}

TEST_P(EaseCurve, MirrorAndSymmetry) {
    const EaseCase& c = GetParam();
    // The times are not spaced evenly around 0.5, and each is paired with 1 - t. For OutQuad at
    // 0.25 the mirror gives 1 - 0.75 * 0.75 = 0.4375.
    for (float t : {0.1f, 0.25f, 0.4f, 0.7f, 0.9f}) {
        if (c.mirror) {
            EXPECT_NEAR(easeAt(c.ease, t), 1.f - easeAt(*c.mirror, 1.f - t), 1e-5f) << "t " << t;
        }
        if (c.pointSymmetric) {
            EXPECT_NEAR(easeAt(c.ease, t) + easeAt(c.ease, 1.f - t), 1.f, 1e-5f) << "t " << t;
        }
    }
}

TEST_P(EaseCurve, NameRoundTrips) {
    const Ease ease = GetParam().ease;
    // easeFromName returns an optional, so a name that is not found fails the comparison as well.
    EXPECT_EQ(easeFromName(easeName(ease)), ease);
}

// The table covers every curve: kEaseCount rows.
INSTANTIATE_TEST_SUITE_P(
    AllCurves, EaseCurve,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f, Ease::Linear, true, Shape::Rising},
                      EaseCase{Ease::InSine, 0.2928932f, std::nullopt, false, Shape::Rising},
                      EaseCase{Ease::OutSine, 0.7071068f, Ease::InSine, false, Shape::Rising},
                      EaseCase{Ease::InOutSine, 0.5f, std::nullopt, true, Shape::Rising},
                      EaseCase{Ease::InQuad, 0.25f, std::nullopt, false, Shape::Rising},
                      EaseCase{Ease::OutQuad, 0.75f, Ease::InQuad, false, Shape::Rising},
                      EaseCase{Ease::InOutQuad, 0.5f, std::nullopt, true, Shape::Rising},
                      EaseCase{Ease::InCubic, 0.125f, std::nullopt, false, Shape::Rising},
                      EaseCase{Ease::OutCubic, 0.875f, Ease::InCubic, false, Shape::Rising},
                      EaseCase{Ease::InOutCubic, 0.5f, std::nullopt, true, Shape::Rising},
                      EaseCase{Ease::InExpo, 0.03125f, std::nullopt, false, Shape::Rising},
                      EaseCase{Ease::OutExpo, 0.96875f, Ease::InExpo, false, Shape::Rising},
                      EaseCase{Ease::InOutExpo, 0.5f, std::nullopt, true, Shape::Rising},
                      EaseCase{Ease::InBack, -0.0876975f, std::nullopt, false, Shape::Undershoot},
                      EaseCase{Ease::OutBack, 1.0876975f, Ease::InBack, false, Shape::Overshoot},
                      EaseCase{Ease::InOutBack, 0.5f, std::nullopt, true, Shape::Both},
                      EaseCase{Ease::OutBounce, 0.765625f, std::nullopt, false, Shape::Bouncing},
                      EaseCase{Ease::OutElastic, 1.015625f, std::nullopt, false, Shape::Overshoot}),
    caseName);

TEST(Easing, DefaultIsOutQuadAndUnknownNamesAreRefused) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    // Names are matched with their exact case, and an unknown one gives an empty result rather
    // than the default curve.
    EXPECT_EQ(easeFromName("outquad"), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);
    // This is the number of rows in the table above. Adding a curve makes the line fail, a
    // reminder to give it a row.
    EXPECT_EQ(kEaseCount, 18);
}
