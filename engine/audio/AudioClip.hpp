// A sound the game can play: mono float samples (-1..1) at a sample rate, and a name for traces and
// messages. Clips come from sound files under assets/ (ClipAsset.hpp) or are made in code (Synth.hpp).
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// What clips are made at unless told otherwise; also the rate the device asks for.
inline constexpr int kDefaultSampleRate = 48000;

class AudioClip {
public:
    AudioClip() = default;  // silent, no samples
    // Throws std::invalid_argument for a sample rate that is not positive.
    explicit AudioClip(std::vector<float> samples, int sampleRate = kDefaultSampleRate);

    std::span<const float> samples() const;
    std::size_t sampleCount() const { return samples().size(); }
    int sampleRate() const { return sampleRate_; }
    float seconds() const { return static_cast<float>(sampleCount()) / static_cast<float>(sampleRate_); }
    bool empty() const { return sampleCount() == 0; }
    // The largest absolute sample.
    float peak() const;

    // The asset path it was read from ("sounds/Impact"), or what code called it; empty when unnamed.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Copies share the same samples (they never change), which is also how the device recognises a clip
    // it has already prepared for playback.
    const void* identity() const { return samples_.get(); }

private:
    std::shared_ptr<const std::vector<float>> samples_;
    int sampleRate_ = kDefaultSampleRate;
    std::string name_;
};

}  // namespace engine
