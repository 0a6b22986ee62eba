/*
 * Steps ParticleSim through simulated time and inspects its live particles or the billboards made
 * from them. The tests share one order: fill a ParticleConfig, construct the sim, call play() and
 * then simulate(), because particles are born inside a step and not in play(). burst() supplies a
 * short one-shot effect and run() advances a sim in steps of kStep. Where births or ages depend on
 * step boundaries, the expected values carry a tolerance.
 */
#include "engine/render/ParticleSim.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kStep = 1.f / 60.f;

// Equal lifetime bounds make all the particles expire together. The duration of 0.1 s is shorter
// than the lifetimes used here, so emission is over before the first particle dies.
ParticleConfig burst(int count, float lifetime) {
    ParticleConfig config;
    config.burstCount = count;
    config.startLifetime = {lifetime, lifetime};
    config.startSpeed = {2.f, 3.f};
    config.duration = 0.1f;
    return config;
}

void run(ParticleSim& sim, float seconds, Vector3 at = Vector3{0.f}) {
    // Rounding keeps a float quotient just under a whole number from losing a step: 0.45 s is 27
    // steps.
    for (int i = 0; i < int(std::lround(seconds / kStep)); ++i) sim.simulate(kStep, at);
}

TEST(ParticleSimTest, BurstEmitsItsCountOnTheFirstStep) {
    ParticleSim sim(burst(24, 1.f));
    sim.play();
    EXPECT_EQ(sim.aliveCount(), 0u) << "nothing before the first step";
    sim.simulate(kStep, {1.f, 2.f, 3.f});
    EXPECT_EQ(sim.aliveCount(), 24u);
    std::vector<Billboard> billboards;
    sim.appendBillboards(billboards);
    EXPECT_EQ(billboards.size(), 24u);
    // Half a second is several times the 0.1 s duration, so a repeated burst would show in the
    // count.
    run(sim, 0.5f);
    EXPECT_EQ(sim.aliveCount(), 24u) << "no second burst without looping";
}

TEST(ParticleSimTest, ParticlesDieAfterTheirLifetimeAndTheEffectEnds) {
    ParticleSim sim(burst(10, 0.5f));
    sim.play();
    run(sim, 0.45f);
    EXPECT_EQ(sim.aliveCount(), 10u);
    // The emission time has long passed, but the effect counts as playing while its particles
    // live.
    EXPECT_TRUE(sim.isPlaying());
    // Six more steps bring the total to 0.55 s, past the 0.5 s lifetime.
    run(sim, 0.1f);
    EXPECT_EQ(sim.aliveCount(), 0u);
    EXPECT_FALSE(sim.isPlaying());
}

TEST(ParticleSimTest, GravityPullsParticlesDown) {
    ParticleConfig config = burst(5, 5.f);
    config.startSpeed = {0.f, 0.f};
    config.gravityModifier = 1.f;
    ParticleSim sim(config);
    sim.play();
    const int steps = 60;
    for (int i = 0; i < steps; ++i) sim.simulate(kStep, Vector3{0.f});
    // The particles are born on the first step and fall for the rest: y = -g t^2 / 2 with t = 59 steps.
    const float t = float(steps - 1) * kStep;
    for (const auto& p : sim.particles()) {
        // With t = 59 / 60 the fall is about 4.74. The five percent margin allows for stepwise
        // integration of the position, while velocity is a plain sum of equal steps and gets a
        // tight limit.
        EXPECT_NEAR(p.position.y, -0.5f * 9.81f * t * t, 0.05f * 0.5f * 9.81f * t * t);
        EXPECT_NEAR(p.velocity.y, -9.81f * t, 0.01f);
    }
}

TEST(ParticleSimTest, DragSlowsParticles) {
    ParticleConfig config = burst(1, 5.f);
    config.startSpeed = {4.f, 4.f};
    config.drag = 2.f;
    ParticleSim sim(config);
    sim.play();
    run(sim, 1.f);
    ASSERT_EQ(sim.aliveCount(), 1u);
    // A decay of e^(-2t) would leave about 0.54 of the initial 4 after one second, under the limit
    // of 0.8.
    EXPECT_LT(glm::length(sim.particles()[0].velocity), 4.f * 0.2f);
}

TEST(ParticleSimTest, RateEmitsOverTheDurationAndLoopingKeepsGoing) {
    ParticleConfig config;
    config.emissionRate = 50.f;
    config.duration = 1.f;
    // No particle dies within the run, so the live count equals the number emitted.
    config.startLifetime = {10.f, 10.f};
    ParticleSim once(config);
    once.play();
    run(once, 2.f);
    // The run lasts twice the duration, but only the first second emits: 50 * 1 = 50.
    EXPECT_NEAR(double(once.aliveCount()), 50.0, 1.0);
    EXPECT_FALSE(once.isEmitting());

    config.looping = true;
    config.burstCount = 5;
    ParticleSim looping(config);
    looping.play();
    run(looping, 1.5f);
    // 1.5 s at 50 per second gives 75, and the loops starting at 0 s and 1 s add 5 each, 85 in
    // all.
    EXPECT_NEAR(double(looping.aliveCount()), 75.0 + 5.0 * 2.0, 2.0) << "the rate, and a burst at each loop's start";
    EXPECT_TRUE(looping.isEmitting());
}

TEST(ParticleSimTest, StopEndsEmissionAndClearRemovesParticles) {
    ParticleConfig config;
    config.emissionRate = 100.f;
    config.looping = true;
    ParticleSim sim(config);
    sim.play();
    run(sim, 0.2f);
    const std::size_t alive = sim.aliveCount();
    EXPECT_GT(alive, 0u);
    sim.stop();
    run(sim, 0.1f);
    // Continued emission would add about ten particles in this time. Deaths may lower the count,
    // but nothing may raise it.
    EXPECT_LE(sim.aliveCount(), alive);
    EXPECT_FALSE(sim.isPlaying());
    sim.stop(true);
    EXPECT_EQ(sim.aliveCount(), 0u);
}

TEST(ParticleSimTest, ColourAndSizeFollowTheirCurvesOverLife) {
    ParticleConfig config = burst(1, 1.f);
    config.startSize = {2.f, 2.f};
    config.sizeOverLifeStart = 1.f;
    config.sizeOverLifeEnd = 0.f;
    config.startColor = {1.f, 0.5f, 0.f, 1.f};
    config.colorOverLife = {{0.f, {1.f, 1.f, 1.f, 1.f}}, {0.5f, {1.f, 1.f, 1.f, 1.f}}, {1.f, {0.f, 0.f, 0.f, 0.f}}};
    ParticleSim sim(config);
    sim.play();
    // A step of zero length gives birth to the particle at age 0, so the run that follows brings
    // it to an age of 0.75.
    sim.simulate(0.f, Vector3{0.f});
    run(sim, 0.75f);
    std::vector<Billboard> billboards;
    sim.appendBillboards(billboards);
    ASSERT_EQ(billboards.size(), 1u);
    // At three quarters of its life the size is 2 * (1 - 0.75) = 0.5. The colour curve is halfway
    // between its last two keys, a factor of 0.5, so red is 1 * 0.5 and green 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(billboards[0].size, 0.5f, 0.05f);
    EXPECT_NEAR(billboards[0].color.a, 0.5f, 0.05f);
    EXPECT_NEAR(billboards[0].color.r, 0.5f, 0.05f);
    EXPECT_NEAR(billboards[0].color.g, 0.25f, 0.05f) << "the curve multiplies the start colour";
}

TEST(ParticleSimTest, ConeEmitsAroundTheEmittersForward) {
    ParticleConfig config = burst(200, 5.f);
    config.shape = ParticleConfig::Shape::Cone;
    config.angle = 20.f;
    config.startSpeed = {1.f, 1.f};
    ParticleSim sim(config);
    sim.play();
    const Quaternion up = euler(-90.f, 0.f, 0.f);  // +z turned to point up
    // The zero step releases the burst before any time passes, so the velocities are still the
    // initial ones.
    sim.simulate(0.f, Vector3{0.f}, up);
    // Half a degree of slack over the 20 degree angle absorbs rounding. The y of a normalised
    // velocity is the cosine of its angle to straight up.
    const float cosLimit = std::cos(20.5f * kDegToRad);
    for (const auto& p : sim.particles()) {
        EXPECT_GE(glm::normalize(p.velocity).y, cosLimit);
    }
}

TEST(ParticleSimTest, PaletteColoursAndSeedsReplay) {
    ParticleConfig config = burst(50, 2.f);
    config.shape = ParticleConfig::Shape::Sphere;
    config.radius = 0.5f;
    config.palette = {{1.f, 0.f, 0.f, 1.f}, {0.f, 1.f, 0.f, 1.f}, {0.f, 0.f, 1.f, 1.f}};
    auto positions = [&](std::uint64_t seed) {
        // Each call builds a new sim, so the seed is the only thing that can differ between two
        // results. Equal seeds must match exactly, without a tolerance.
        ParticleSim sim(config, seed);
        sim.play();
        run(sim, 0.3f);
        std::vector<Vector3> out;
        for (const auto& p : sim.particles()) {
            out.push_back(p.position);
            EXPECT_TRUE(p.color == config.palette[0] || p.color == config.palette[1] || p.color == config.palette[2]);
        }
        return out;
    };
    EXPECT_EQ(positions(7), positions(7));
    EXPECT_NE(positions(7), positions(8));
}

TEST(ParticleSimTest, LocalSpaceParticlesMoveWithTheEmitter) {
    ParticleConfig config = burst(3, 5.f);
    config.startSpeed = {0.f, 0.f};
    config.worldSpace = false;
    ParticleSim sim(config);
    sim.play();
    sim.simulate(kStep, {0.f, 0.f, 0.f});
    // The emitter jumps after the particles are born. Their own speed is zero, so any change in x
    // comes from following it.
    sim.simulate(kStep, {5.f, 0.f, 0.f});
    std::vector<Billboard> billboards;
    sim.appendBillboards(billboards);
    for (const Billboard& b : billboards) EXPECT_NEAR(b.position.x, 5.f, 1e-4f);

    config.worldSpace = true;
    ParticleSim world(config);
    world.play();
    world.simulate(kStep, {0.f, 0.f, 0.f});
    world.simulate(kStep, {5.f, 0.f, 0.f});
    // appendBillboards adds to what the vector holds, so the billboards of the first sim have to
    // go first.
    billboards.clear();
    world.appendBillboards(billboards);
    for (const Billboard& b : billboards) EXPECT_NEAR(b.position.x, 0.f, 1e-4f);
}

}  // namespace
}  // namespace engine
