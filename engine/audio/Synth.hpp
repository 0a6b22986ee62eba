// Making the game's sounds in code: tones, noise bursts, and mixing them into one clip. For example
//   an impact "tock": a short high tone with a fast decay, and a burst of low-passed noise over it
//       mix(makeTone(900.f, 0.08f, {0.001f, 40.f, 0.02f}, 0.7f), makeNoiseBurst(0.03f, 90.f, 2500.f), 0.f, 0.3f)
//   a soft "pop":     makeTone(520.f, 0.09f, {0.004f, 30.f, 0.03f}, 0.6f)
//   a jingle:         notes made with makeTone, mixed one after another at their start times.
#pragma once

#include "engine/audio/AudioClip.hpp"

#include <cstdint>

namespace engine {

// The loudness of a sound over its length.
struct Envelope {
    float attack = 0.005f;  // seconds rising from silence to full level
    float decay = 0.f;      // after the attack the level falls as exp(-decay * seconds); 0 holds it
    float release = 0.01f;  // seconds fading to silence at the end
};

// A sine wave of `frequency` Hz lasting `seconds`, peaking near `amplitude`.
AudioClip makeTone(float frequency, float seconds, const Envelope& envelope = {}, float amplitude = 1.f,
                   int sampleRate = kDefaultSampleRate);

// White noise falling as exp(-decay * seconds), through a one-pole low-pass at `lowpass` Hz (0: none), fading
// out over its last 5 ms and scaled so that its peak is 1. The same seed gives the same burst.
AudioClip makeNoiseBurst(float seconds, float decay, float lowpass, std::uint32_t seed = 1,
                         int sampleRate = kDefaultSampleRate);

// `base` with `layer` times `gain` added from `offsetSeconds` on, long enough to hold both. A layer at another
// sample rate is resampled to the base's. Samples are summed, not limited (the device clips at -1..1).
AudioClip mix(const AudioClip& base, const AudioClip& layer, float offsetSeconds = 0.f, float gain = 1.f);

}  // namespace engine
