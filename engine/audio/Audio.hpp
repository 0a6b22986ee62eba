// engine/audio: the game's sounds. Clips are made in code (AudioClip, Synth) and played as one-shots on the
// one audio device, under a listener volume that scales them all; scene objects play them through an
// AudioSource (registered by registerAudioTypes).
#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/Synth.hpp"
