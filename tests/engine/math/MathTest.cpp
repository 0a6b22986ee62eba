/*
 * Pins down the conventions of the rotation helpers: angles in degrees, which way yaw and pitch
 * turn the forward axis, and the range in which angles are read back. Rotations are compared by
 * what they do to an axis or by their dot product, since different numbers can describe the same
 * rotation. The last test covers the tolerance for comparing vectors.
 */
#include "engine/math/Math.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {
void expectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Rotation, YawTurnsForwardTowardRight) {
    expectNear(euler(0, 90, 0) * kForward, kRight);
    expectNear(euler(0, 0, 0) * kForward, kForward);
    // Positive pitch tips the forward axis down, as a camera looking at the floor.
    expectNear(euler(90, 0, 0) * kForward, Vector3{0, -1, 0});
}

struct EulerCase {
    Vector3 angles;
};
class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, AnglesReadBackInZeroTo360) {
    const Vector3 a = GetParam().angles;
    const Vector3 back = eulerAngles(euler(a));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.f);
        EXPECT_LT(back[i], 360.f);
    }
    const Quaternion q1 = euler(a);
    const Quaternion q2 = euler(back);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{20, 0, 0}}, EulerCase{{-30, 45, 0}},
                                           EulerCase{{10, 333.4f, 5}}, EulerCase{{0, -90, 0}},
                                           EulerCase{{45, 180, 90}}, EulerCase{{89.9f, 10, 0}}));

TEST(Rotation, LookRotationYawMatchesAimExample) {
    // A drag that pulls the ball to the left of straight ahead: x -0.25, z 0.5 gives a yaw of about 333.4.
    const Vector3 angles = eulerAngles(lookRotation({-0.25f, 0.f, 0.5f}));
    // atan2(-0.25, 0.5) is about -26.57 degrees, and adding 360 gives 333.43.
    EXPECT_NEAR(angles.y, 333.43f, 0.01f);
    EXPECT_NEAR(angles.x, 0.f, 1e-3f);
    // Roll may read as just under 360 instead of 0. The shift turns 359.9995 into -0.0005, which
    // passes.
    EXPECT_NEAR(std::fmod(angles.z + 180.f, 360.f) - 180.f, 0.f, 1e-3f);
    expectNear(lookRotation({1, 0, 0}) * kForward, kRight);
    // Looking straight up is the special case, as the direction is parallel to the up axis.
    expectNear(lookRotation({0, 1, 0}) * kForward, kUp);
}

TEST(Rotation, NlerpIsClampedAndNormalised) {
    const Quaternion a = euler(0, 0, 0);
    const Quaternion b = euler(0, 90, 0);
    // A factor of 2 stops at b and -1 stops at a.
    EXPECT_NEAR(eulerAngles(nlerp(a, b, 2.f)).y, 90.f, 1e-3f);
    EXPECT_NEAR(eulerAngles(nlerp(a, b, -1.f)).y, 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(nlerp(a, b, 0.3f)), 1.f, 1e-6f);
}

TEST(Vectors, ApproximateEqualityUsesSquaredDistance) {
    // The squares are 8.1e-11 here and 4e-10 below, so the limit lies between them.
    EXPECT_TRUE(approxEqual({0, 0, 0}, {0.000009f, 0, 0}));
    EXPECT_FALSE(approxEqual({0, 0, 0}, {0.00002f, 0, 0}));
}
