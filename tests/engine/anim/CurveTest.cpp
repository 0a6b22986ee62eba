// Curves: values between keys, held flat beyond the ends, and read from scene files.
#include "engine/anim/Curve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct CurveCase {
    const char* what;
    Curve curve;
    float at;
    float expected;
};
// GoogleTest prints a parameter through this operator, so a failing row shows its description and
// time instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const CurveCase& c) { return out << c.what << " at " << c.at; }

class CurveValues : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveValues, EvaluateBetweenAndBeyondTheKeys) {
    EXPECT_NEAR(GetParam().curve.evaluate(GetParam().at), GetParam().expected, 1e-5f);
}

const Curve kUnit = Curve::linear(0.f, 0.f, 1.f, 1.f);
// Keys of two numbers are joined by straight lines. 0.625 lies halfway between 0.25 and 1, so the
// value is halfway between 0.5 and 1, which is 0.75.
const Curve kPolyline({{0.f, 0.f}, {0.25f, 0.5f}, {1.f, 1.f}});
// Flat tangents at both ends: the smooth step.
const Curve kEase({{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});

// With flat tangents a quarter in gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. The keys given out of
// order are 1 at time 0 and 3 at time 1 once sorted, so the middle is 2. A curve without keys
// reads 0 instead of failing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveValues,
    ::testing::Values(CurveCase{"the straight line", kUnit, 0.4f, 0.4f},
                      CurveCase{"held at its first key before it", kUnit, -3.f, 0.f},
                      CurveCase{"held at its last key after it", kUnit, 1.5f, 1.f},
                      CurveCase{"NaN reads as the start", kUnit, kNaN, 0.f},
                      CurveCase{"a polyline, first segment", kPolyline, 0.125f, 0.25f},
                      CurveCase{"a polyline, second segment", kPolyline, 0.625f, 0.75f},
                      CurveCase{"flat tangents, middle", kEase, 0.5f, 0.5f},
                      CurveCase{"flat tangents, a quarter in", kEase, 0.25f, 0.15625f},
                      CurveCase{"keys given out of order", Curve({{1.f, 3.f}, {0.f, 1.f}}), 0.5f, 2.f},
                      CurveCase{"one key is a constant", Curve({{2.f, 7.f}}), 0.f, 7.f},
                      CurveCase{"no keys", Curve(), 0.5f, 0.f}));

struct LoadCase {
    const char* json;
    const char* error;  // nullptr: loads; else a part of the message
    // at and expected count only for rows that load; rows with an error leave them at 0.
    float at = 0.f;
    float expected = 0.f;
};
std::ostream& operator<<(std::ostream& out, const LoadCase& c) { return out << c.json; }

class CurveFromJson : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CurveFromJson, ReadsKeysOrNamesTheBadOne) {
    const LoadCase& c = GetParam();
    // The file name is given here only to be found again in the error message; the JSON itself
    // comes from the row.
    LoadContext ctx("prefabs/Ball.json", nullptr);
    Curve curve;
    if (!c.error) {
        FieldCodec<Curve>::load(curve, Json::parse(c.json), ctx, "components[5].velocityVolumeCurve");
        EXPECT_NEAR(curve.evaluate(c.at), c.expected, 1e-5f);
        return;
    }
    try {
        FieldCodec<Curve>::load(curve, Json::parse(c.json), ctx, "components[5].velocityVolumeCurve");
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        const std::string message = e.what();
        // A message has to name both the file and the place inside it, so the two are looked for
        // separately.
        EXPECT_NE(message.find("prefabs/Ball.json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
}

// A key has two numbers, or four with tangents; three are refused. The index in the message counts
// from 0: [1] is the second key, and [0][1] is the second number of the first key.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveFromJson,
    ::testing::Values(LoadCase{"[[0, 0], [2, 1]]", nullptr, 1.f, 0.5f},
                      LoadCase{"[[0, 0, 0, 0], [1, 1, 0, 0]]", nullptr, 0.25f, 0.15625f},
                      LoadCase{"[]", nullptr, 3.f, 0.f},
                      LoadCase{"0.5", "velocityVolumeCurve: expected a list of curve keys"},
                      LoadCase{"[[0, 0], [1, 1, 2]]", "velocityVolumeCurve[1]: expected a key"},
                      LoadCase{"[[0, \"loud\"]]", "velocityVolumeCurve[0][1]: expected a number"}));

}  // namespace
