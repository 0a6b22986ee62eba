// engine/audio: the game's sounds. Clips are read from sound files under assets/ (ClipAsset) or made in
// code (Synth); they play as one-shots or loops on the one audio device, on a bus (effects or music)
// that can be muted, under a listener volume that scales them all; scene objects play them through an
// AudioSource (registered by registerAudioTypes).
#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/ClipAsset.hpp"
#include "engine/audio/Synth.hpp"
