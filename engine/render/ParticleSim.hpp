// A particle effect's simulation on the CPU: emission (bursts and a rate), motion (speed, gravity, drag),
// size and colour over life, spin. No drawing state: appendBillboards hands the live particles to the
// frame. Seedable, so effects replay the same way.
#pragma once

#include "engine/math/Math.hpp"
#include "engine/render/RenderFrame.hpp"

#include <cstdint>
#include <vector>

namespace engine {

struct ParticleConfig {
    struct Range {
        float min = 0.f;
        float max = 0.f;
    };
    struct ColorKey {
        float time = 0.f;  // 0..1 of the particle's life
        Color color = Color::white();
    };
    enum class Shape {
        Cone,    // from a disc of `radius` across the emitter's +z, leaning out up to `angle` from +z
        Sphere,  // from inside a ball of `radius`, moving outward
        Point,   // from the emitter's position, in every direction
    };

    int burstCount = 0;          // particles emitted at once when the effect starts (and at each loop)
    float emissionRate = 0.f;    // particles per second while the effect runs
    float duration = 1.f;        // seconds of emission per loop
    bool looping = false;
    Range startLifetime{1.f, 1.f};
    Range startSpeed{1.f, 1.f};
    Range startSize{0.1f, 0.1f};
    Range startAngle{0.f, 0.f};  // degrees
    Range spin{0.f, 0.f};        // degrees per second
    float sizeOverLifeStart = 1.f;  // size multiplier at birth ...
    float sizeOverLifeEnd = 1.f;    // ... and at death, linear between
    Color startColor = Color::white();
    // Colour (and alpha) over life multiplying the start colour: 2 to 4 keys by time; empty: white.
    std::vector<ColorKey> colorOverLife;
    // When not empty, each particle's start colour is one of these, picked at random (confetti).
    std::vector<Color> palette;
    float gravityModifier = 0.f;  // times kGravity
    float drag = 0.f;             // fraction of speed lost per second
    Shape shape = Shape::Cone;
    float angle = 25.f;           // cone half-angle, degrees
    float radius = 0.f;
    bool worldSpace = true;       // particles stay where they were emitted; false: they move with the emitter
    BillboardShape billboard = BillboardShape::SoftRound;
    int maxParticles = 1000;
};

class ParticleSim {
public:
    explicit ParticleSim(ParticleConfig config = {}, std::uint64_t seed = 1);

    const ParticleConfig& config() const { return config_; }
    void setConfig(ParticleConfig config);
    void setSeed(std::uint64_t seed);

    // Starts (or restarts) the effect: the first burst comes with the next simulate().
    void play();
    // Stops emitting; clear also removes the live particles.
    void stop(bool clear = false);
    // True from play() until stop(), or, for a non-looping effect, until its duration is over and its
    // last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    std::size_t aliveCount() const { return particles_.size(); }

    // Advances by dt seconds with the emitter at this pose.
    void simulate(float dt, Vector3 emitterPosition, Quaternion emitterRotation = identityRotation());

    // Adds a billboard per live particle, in world space.
    void appendBillboards(std::vector<Billboard>& out) const;

    struct Particle {
        Vector3 position{0.f};  // world space, or emitter space when not worldSpace
        Vector3 velocity{0.f};
        float age = 0.f;
        float lifetime = 1.f;
        float size = 0.1f;
        float angle = 0.f;
        float spin = 0.f;
        Color color = Color::white();
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float random01();
    float random(ParticleConfig::Range range) { return range.min + (range.max - range.min) * random01(); }
    Vector3 randomUnitVector();
    void emit(int count, Vector3 emitterPosition, Quaternion emitterRotation);
    Color colorAt(float lifeFraction) const;

    ParticleConfig config_;
    std::uint64_t state_ = 1;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstPending_ = false;
    float time_ = 0.f;          // seconds into the current loop
    float emissionDebt_ = 0.f;  // fractional particles owed by the rate
    Vector3 emitterPosition_{0.f};
    Quaternion emitterRotation_ = identityRotation();
};

}  // namespace engine
