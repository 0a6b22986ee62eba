/*
 * Holds a clip's samples in shared, constant storage and measures their peak.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

AudioClip::AudioClip(std::vector<float> samples, int sampleRate)
    : samples_(std::make_shared<const std::vector<float>>(std::move(samples))), sampleRate_(sampleRate) {
    // Tests the parameter after the members are built; throwing here still releases the samples.
    if (sampleRate <= 0) {
        throw std::invalid_argument("AudioClip: the sample rate must be positive, got " + std::to_string(sampleRate));
    }
}

std::span<const float> AudioClip::samples() const {
    // A default-made clip has no storage, so it reads as empty and its peak is 0.
    if (!samples_) return {};
    return {samples_->data(), samples_->size()};
}

float AudioClip::peak() const {
    float peak = 0.f;
    for (float s : samples()) peak = std::max(peak, std::abs(s));
    return peak;
}

}  // namespace engine
