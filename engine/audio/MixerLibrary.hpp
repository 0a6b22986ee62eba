// SDL_mixer, loaded when the sound device first opens rather than with the game: the library brings some
// forty more (decoders, synthesisers, sound servers) that would otherwise all be mapped, relocated and
// searched for symbols at start-up, before the first frame, although the game plays only raw samples.
// Only AudioDevice.cpp uses it.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace engine::audio_detail {

// The mixer's functions the device uses, by the library's own names.
struct MixerLibrary {
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_GroupChannels) GroupChannels = nullptr;
    decltype(&::Mix_GroupOldest) GroupOldest = nullptr;
    decltype(&::Mix_MasterVolume) MasterVolume = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
};

// Loads the library once (any thread; later calls wait for the first and share its answer). Null, with
// `error` saying why, when it or one of its functions is missing.
const MixerLibrary* loadMixer(std::string& error);

}  // namespace engine::audio_detail
