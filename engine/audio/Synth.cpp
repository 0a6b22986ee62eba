/*
 * Builds sound clips sample by sample into float buffers. makeTone and makeNoiseBurst both turn
 * seconds into a sample count with samplesFor and shape the result with rampLevel, while mix sums
 * one finished clip onto another. No state outlives a call: the noise generator is created inside
 * makeNoiseBurst, so equal arguments give equal samples.
 */
#include "engine/audio/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kNoiseFadeSeconds = 0.005f;

std::size_t samplesFor(float seconds, int sampleRate) {
    // Written as a negation so that NaN, which fails the comparison, gives no samples too.
    if (!(seconds > 0.f)) return 0;
    // Rounded, not truncated: 0.08f at 44100 Hz comes to about 3527.9999, which truncation would
    // turn into 3527 samples instead of 3528.
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

// Level of a linear fade-in over `attack` and fade-out over `release` seconds, at `time` of `length`.
float rampLevel(float time, float length, float attack, float release) {
    float level = 1.f;
    // With no attack the test skips a division by zero. Where the two ramps overlap the lower one
    // wins: length 1, attack and release 0.8, time 0.6 gives 0.75 and 0.5, so 0.5.
    if (attack > 0.f && time < attack) level = std::min(level, time / attack);
    const float left = length - time;
    if (release > 0.f && left < release) level = std::min(level, std::max(left, 0.f) / release);
    return level;
}

// Small, fast, and the same on every machine: the sounds must not depend on the library's generator.
class XorShift32 {
public:
    // A state of zero would stay zero through the shifts and xors, so seed 0 is swapped for a
    // fixed nonzero value.
    explicit XorShift32(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
    float nextSigned() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.f / 16777216.f) - 1.f;
    }

private:
    std::uint32_t state_;
};

}  // namespace

AudioClip makeTone(float frequency, float seconds, const Envelope& envelope, float amplitude, int sampleRate) {
    std::vector<float> samples(samplesFor(seconds, sampleRate));
    // Taken from the rounded sample count, so that the release ends with the buffer.
    const float length = static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float time = static_cast<float>(i) / static_cast<float>(sampleRate);
        const float sinceAttack = std::max(time - envelope.attack, 0.f);
        const float level = rampLevel(time, length, envelope.attack, envelope.release) *
                            std::exp(-envelope.decay * sinceAttack);
        // The phase is taken modulo one cycle in double so long tones keep their pitch.
        const double cycles = static_cast<double>(frequency) * i / sampleRate;
        const float phase = static_cast<float>(cycles - std::floor(cycles));
        samples[i] = amplitude * level * std::sin(kTwoPi * phase);
    }
    return AudioClip{std::move(samples), sampleRate};
}

AudioClip makeNoiseBurst(float seconds, float decay, float lowpass, std::uint32_t seed, int sampleRate) {
    std::vector<float> samples(samplesFor(seconds, sampleRate));
    const float length = static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    const bool filtered = lowpass > 0.f && lowpass < 0.5f * static_cast<float>(sampleRate);
    // 2500 Hz at 44100 Hz gives about 0.3: each output moves 30% of the way to the new noise
    // value. A factor of 1 passes the noise through unchanged.
    const float smoothing = filtered ? 1.f - std::exp(-kTwoPi * lowpass / static_cast<float>(sampleRate)) : 1.f;
    XorShift32 random{seed};
    float filteredValue = 0.f;
    float peak = 0.f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float time = static_cast<float>(i) / static_cast<float>(sampleRate);
        filteredValue += smoothing * (random.nextSigned() - filteredValue);
        const float level = std::exp(-decay * time) * rampLevel(time, length, 0.f, kNoiseFadeSeconds);
        samples[i] = filteredValue * level;
        peak = std::max(peak, std::abs(samples[i]));
    }
    if (peak > 0.f) {
        for (float& s : samples) s /= peak;
    }
    return AudioClip{std::move(samples), sampleRate};
}

AudioClip mix(const AudioClip& base, const AudioClip& layer, float offsetSeconds, float gain) {
    const int rate = base.sampleRate();
    const std::size_t offset = samplesFor(offsetSeconds, rate);
    // The layer's length at the base's rate, read with linear interpolation when the rates differ.
    const double step = static_cast<double>(layer.sampleRate()) / rate;
    // An empty layer must count 0, as source.size() - 1 below would wrap. 100 samples at 22050 Hz
    // over a 44100 Hz base give step 0.5 and 200 samples.
    const std::size_t layerCount = layer.empty() ? 0 : static_cast<std::size_t>(std::ceil(layer.sampleCount() / step));
    std::vector<float> samples(base.samples().begin(), base.samples().end());
    samples.resize(std::max(samples.size(), offset + layerCount), 0.f);

    const std::span<const float> source = layer.samples();
    for (std::size_t i = 0; i < layerCount; ++i) {
        const double at = i * step;
        const auto index = static_cast<std::size_t>(at);
        const float fraction = static_cast<float>(at - static_cast<double>(index));
        const float a = source[std::min(index, source.size() - 1)];
        // Past the last sample its value is held: in that example i = 199 reads at 99.5, and index
        // 100 is clamped to 99.
        const float b = source[std::min(index + 1, source.size() - 1)];
        samples[offset + i] += gain * (a + (b - a) * fraction);
    }
    return AudioClip{std::move(samples), rate};
}

}  // namespace engine
