// No tunnelling: a swept ball thrown at any speed up to 250 units per second, from steep to glancing
// angles, never passes through a thin floor, a chair seat or a tilted slope.
#include "PhysicsFixture.hpp"

#include <cmath>
#include <sstream>

namespace quorvik_test {
namespace {

enum class Surface { Floor, Seat, Slope };

struct Target {
    Vector3 position;
    Quaternion rotation;
    Vector3 size;
};

Target targetFor(Surface s) {
    switch (s) {
        case Surface::Floor: return {{0.f, -0.05f, 0.f}, identityRotation(), {40.f, 0.1f, 40.f}};
        case Surface::Seat: return {{0.f, 0.45f, 0.f}, identityRotation(), {0.6f, 0.1f, 0.6f}};
        case Surface::Slope: return {{0.f, 1.f, 0.f}, euler(0.f, 0.f, 25.f), {4.f, 0.1f, 4.f}};
    }
    return {};
}

const char* nameOf(Surface s) { return s == Surface::Floor ? "Floor" : s == Surface::Seat ? "Seat" : "Slope"; }

// Watches a ball against one box: the ball has tunnelled when, during a step, its centre crossed the
// box's middle plane inside the box's footprint.
class PassWatch {
public:
    PassWatch(const Target& t) : target_(t) {}
    Vector3 local(Vector3 world) const { return glm::inverse(target_.rotation) * (world - target_.position); }
    bool crossed(Vector3 fromWorld, Vector3 toWorld) const {
        const Vector3 a = local(fromWorld), b = local(toWorld);
        if ((a.y > 0.f) == (b.y > 0.f)) return false;
        const float t = a.y / (a.y - b.y);
        const Vector3 p = a + (b - a) * t;
        return std::abs(p.x) <= target_.size.x * 0.5f && std::abs(p.z) <= target_.size.z * 0.5f;
    }

private:
    Target target_;
};

using SweepCase = std::tuple<Surface, float /*speed*/, float /*angle below horizontal*/, float /*radius*/>;

std::string caseName(const ::testing::TestParamInfo<SweepCase>& row) {
    std::ostringstream name;
    name << nameOf(std::get<0>(row.param)) << "_" << int(std::get<1>(row.param)) << "ups_" << int(std::get<2>(row.param))
         << "deg_r" << int(std::get<3>(row.param) * 100.f);
    return name.str();
}

class NoTunnelling : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {
protected:
    // Throws a ball at the middle of the surface's top face from 6 units away; true when it passed through.
    bool throwBall(Surface surface, float speed, float angle, float radius, CollisionDetectionMode mode, Vector3* end,
                   bool* hit = nullptr) {
        const Target t = targetFor(surface);
        auto& log = box(nameOf(surface), t.position, t.size, t.rotation).object().addComponent<ContactLog>();
        const Vector3 aim = t.position + t.rotation * Vector3{0.f, t.size.y * 0.5f, 0.f};
        const float a = angle * kDegToRad, yaw = 30.f * kDegToRad;
        const Vector3 direction{std::cos(a) * std::cos(yaw), -std::sin(a), std::cos(a) * std::sin(yaw)};
        const Vector3 start = aim - direction * (6.f + radius);
        Rigidbody& b = ball("Ball", start, radius, mode, 0.5f);
        // Aimed so that, falling on the way, it arrives at the middle of the face.
        const float flight = 6.f / speed;
        b.setVelocity((aim + direction * -radius - start) / flight - kGravity * (0.5f * flight));
        const PassWatch watch(t);
        bool through = false;
        Vector3 last = b.position();
        for (int i = 0; i < 60; ++i) {
            step();
            const Vector3 now = b.position();
            through = through || watch.crossed(last, now);
            last = now;
        }
        *end = watch.local(last);
        if (hit) *hit = !log.lines.empty();
        return through;
    }
};

TEST_P(NoTunnelling, BallStaysOnTheThrownSide) {
    const auto [surface, speed, angle, radius] = GetParam();
    Vector3 end;
    bool hit = false;
    EXPECT_FALSE(throwBall(surface, speed, angle, radius, CollisionDetectionMode::ContinuousDynamic, &end, &hit))
        << nameOf(surface) << " at " << speed << " units/s, " << angle << " degrees, radius " << radius;
    EXPECT_TRUE(hit) << "the throw missed, so it tested nothing";
    const Vector3 half = targetFor(surface).size * 0.5f;
    if (std::abs(end.x) < half.x && std::abs(end.z) < half.z) {  // not rolled off an edge
        EXPECT_GT(end.y, 0.f) << "the ball ended below the surface";
    }
}

INSTANTIATE_TEST_SUITE_P(Throws, NoTunnelling,
                         ::testing::Combine(::testing::Values(Surface::Floor, Surface::Seat, Surface::Slope),
                                            ::testing::Values(10.f, 30.f, 60.f, 100.f, 150.f, 200.f, 250.f),
                                            ::testing::Values(90.f, 60.f, 45.f, 20.f, 8.f),
                                            ::testing::Values(0.25f, 0.3f)),
                         caseName);

// The watch itself catches a pass-through: without the sweep the same throw goes through the floor.
TEST_F(NoTunnelling, DiscreteBallThrownHardPassesThroughTheFloor) {
    Vector3 end;
    EXPECT_TRUE(throwBall(Surface::Floor, 250.f, 90.f, 0.25f, CollisionDetectionMode::Discrete, &end));
    EXPECT_LT(end.y, 0.f);
}

}  // namespace
}  // namespace quorvik_test
