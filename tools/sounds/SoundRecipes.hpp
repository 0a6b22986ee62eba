// The recipes of the game's sounds: every clip under assets/sounds is synthesised here, from tones and
// noise, the same way on every run. `make_sounds` writes them as WAV files; a test checks that the
// files in the repository are what the recipes make.
#pragma once

#include "engine/audio/AudioClip.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

struct Recipe {
    std::string name;  // the file under assets/sounds, without ".wav"
    std::string what;  // what the player hears it for
    engine::AudioClip (*make)();
};

const std::vector<Recipe>& recipes();

// A clip as a 16-bit mono PCM WAV file (samples clamped to -1..1).
std::vector<std::uint8_t> encodeWav(const engine::AudioClip& clip);

}  // namespace sounds
