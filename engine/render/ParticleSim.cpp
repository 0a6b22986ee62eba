/*
 * Simulates one emitter's particles on the CPU and turns them into billboards. After play, each
 * simulate call first ages and moves the living particles, then emits new ones from the burst and
 * the emission rate; appendBillboards reads the result without changing it. Random choices draw
 * from a single generator state, so a seed repeats a run only if the calls, steps and
 * configuration repeat too. In local space particles are stored relative to the emitter, and the
 * pose saved by simulate places them when drawn.
 */
#include "engine/render/ParticleSim.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleSim::ParticleSim(ParticleConfig config, std::uint64_t seed) : config_(std::move(config)) { setSeed(seed); }

// Living particles keep the size, colour and lifetime drawn at birth, while gravity, drag and the
// curves over life follow the new configuration at once.
void ParticleSim::setConfig(ParticleConfig config) { config_ = std::move(config); }

void ParticleSim::setSeed(std::uint64_t seed) {
    // splitmix64 of the seed, so that nearby seeds give unrelated sequences; never zero for xorshift.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = (z ^ (z >> 31)) | 1ull;
}

float ParticleSim::random01() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return float(state_ >> 40) / float(1ull << 24);
}

Vector3 ParticleSim::randomUnitVector() {
    // A uniform z with a uniform angle spreads directions evenly over the sphere. The max below
    // guards the root against a slightly negative rounding result.
    const float z = 2.f * random01() - 1.f;
    const float a = 2.f * kPi * random01();
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

void ParticleSim::play() {
    playing_ = true;
    emitting_ = true;
    // The burst waits for the next simulate, which knows the emitter's pose. Particles from an
    // earlier run stay alive.
    burstPending_ = true;
    time_ = 0.f;
    emissionDebt_ = 0.f;
}

// Without clear, living particles continue to age and move in later simulate calls until they
// expire.
void ParticleSim::stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    burstPending_ = false;
    if (clear) particles_.clear();
}

void ParticleSim::emit(int count, Vector3 emitterPosition, Quaternion emitterRotation) {
    // Emission stops at maxParticles; whatever exceeds the room is dropped, not postponed.
    const int room = std::max(0, config_.maxParticles - int(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        Vector3 position{0.f};
        Vector3 direction{0.f, 0.f, 1.f};
        switch (config_.shape) {
            case ParticleConfig::Shape::Cone: {
                // A point on the disc; its direction leans out in proportion to how far out it starts.
                const float r = std::sqrt(random01());
                const float a = 2.f * kPi * random01();
                const Vector2 disc{r * std::cos(a), r * std::sin(a)};
                position = Vector3{disc * config_.radius, 0.f};
                // The clamp stays short of 90 degrees, where the tangent blows up. At 45 degrees a
                // particle on the rim leaves at 45 degrees and one at the centre goes straight
                // ahead.
                const float spread = std::tan(std::clamp(config_.angle, 0.f, 89.f) * kDegToRad);
                direction = glm::normalize(Vector3{disc * spread, 1.f});
                break;
            }
            case ParticleConfig::Shape::Sphere: {
                direction = randomUnitVector();
                // The cube root fills the ball's volume evenly.
                position = direction * (config_.radius * std::cbrt(random01()));
                break;
            }
            case ParticleConfig::Shape::Point:
                direction = randomUnitVector();
                break;
        }
        Particle p;
        // The lower bound keeps the division by lifetime in appendBillboards valid.
        p.lifetime = std::max(1e-3f, random(config_.startLifetime));
        p.size = random(config_.startSize);
        p.angle = random(config_.startAngle);
        p.spin = random(config_.spin);
        // With three palette colours a draw of 0.7 gives 2.1 and picks index 2; the min keeps the
        // index inside the palette.
        p.color = config_.palette.empty()
                      ? config_.startColor
                      : config_.palette[std::min(config_.palette.size() - 1,
                                                 std::size_t(random01() * float(config_.palette.size())))];
        const Vector3 velocity = direction * random(config_.startSpeed);
        if (config_.worldSpace) {
            p.position = emitterPosition + emitterRotation * position;
            p.velocity = emitterRotation * velocity;
        } else {
            p.position = position;
            p.velocity = velocity;
        }
        particles_.push_back(p);
    }
}

void ParticleSim::simulate(float dt, Vector3 emitterPosition, Quaternion emitterRotation) {
    emitterPosition_ = emitterPosition;
    emitterRotation_ = emitterRotation;
    if (dt < 0.f) dt = 0.f;

    // Age and move what is alive first, so that particles born this step start at the emitter.
    Vector3 gravity = kGravity * config_.gravityModifier;
    // Local velocities turn with the emitter, so gravity is turned the opposite way to keep
    // pulling down in the world.
    if (!config_.worldSpace) gravity = glm::inverse(emitterRotation) * gravity;
    // A drag of 2 over 0.1 seconds keeps 0.8 of the velocity; the floor at zero stops a long step
    // from reversing it.
    const float keep = std::max(0.f, 1.f - config_.drag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so removal is cheap but order is not kept. The
            // index stays put because the moved particle still needs its update.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }

    if (emitting_) {
        if (burstPending_) {
            emit(config_.burstCount, emitterPosition, emitterRotation);
            burstPending_ = false;
        }
        const float duration = std::max(1e-3f, config_.duration);
        float remaining = dt;
        while (remaining > 0.f && emitting_) {
            // Steps are cut at the end of the duration so each loop gets its burst. With duration
            // 1, time 0.9 and dt 0.3, the pieces are 0.1 and 0.2.
            const float step = std::min(remaining, duration - time_);
            emissionDebt_ += config_.emissionRate * step;
            const int count = int(emissionDebt_);
            // The fraction carries over, so low rates still emit: at 10 per second and 0.016
            // second steps, the first particle comes on the seventh step.
            emissionDebt_ -= float(count);
            emit(count, emitterPosition, emitterRotation);
            time_ += step;
            remaining -= step;
            if (time_ >= duration) {
                if (config_.looping) {
                    time_ = 0.f;
                    emit(config_.burstCount, emitterPosition, emitterRotation);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    // A finished emitter counts as playing until its last particle has died.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSim::colorAt(float t) const {
    const auto& keys = config_.colorOverLife;
    if (keys.empty()) return Color::white();
    // Keys must be in ascending time order. Times outside them hold the first or last colour;
    // between keys at 0.2 and 0.6, a time of 0.3 blends a quarter of the way.
    if (t <= keys.front().time) return keys.front().color;
    for (std::size_t k = 1; k < keys.size(); ++k) {
        if (t <= keys[k].time) {
            const ParticleConfig::ColorKey& a = keys[k - 1];
            const ParticleConfig::ColorKey& b = keys[k];
            const float span = b.time - a.time;
            const float f = span > 0.f ? (t - a.time) / span : 1.f;
            return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                    a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
        }
    }
    return keys.back().color;
}

void ParticleSim::appendBillboards(std::vector<Billboard>& out) const {
    for (const Particle& p : particles_) {
        const float t = clamp01(p.age / p.lifetime);
        const Color over = colorAt(t);
        Billboard b;
        b.position = config_.worldSpace ? p.position : emitterPosition_ + emitterRotation_ * p.position;
        // With a start factor of 1 and an end factor of 0, a particle at a quarter of its life has
        // 0.75 of its size.
        b.size = p.size * (config_.sizeOverLifeStart + (config_.sizeOverLifeEnd - config_.sizeOverLifeStart) * t);
        b.color = {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
        b.angle = p.angle;
        b.shape = config_.billboard;
        out.push_back(b);
    }
}

}  // namespace engine
