// Sound files as clips: "sounds/Impact" is assets/sounds/Impact.wav, read through the asset reader,
// decoded once to mono float samples and kept for the game's life. Scene files name clips that way:
//   {"type": "AudioSource", "clip": "sounds/Music", "loop": true}
// A missing or unreadable sound is not fatal: the field's file and path are logged and the clip stays
// silent, so a broken sound never stops a level from loading.
#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/scene/Codecs.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace engine {

// What a sound file may hold. The device resamples every clip to its own rate and keeps the result, so a
// legal but absurd rate (1 Hz) would cost that rate's ratio in memory: rates and lengths are bounded.
inline constexpr int kMinSoundRate = 8000;
inline constexpr int kMaxSoundRate = 192000;
inline constexpr int kMaxSoundSeconds = 300;

// Decodes a WAV file's bytes (any sample format and channel count SDL reads) to a mono clip at the
// file's own rate; channels are averaged. Empty with `error` set when the bytes are not a sound, or its
// rate or length is outside the bounds above. Samples that are not finite become silence and samples
// beyond full scale are held at it; `warning` (when given) then says how many.
std::optional<AudioClip> decodeWav(std::span<const std::byte> bytes, std::string* error = nullptr,
                                   std::string* warning = nullptr);

// The clip of a sound asset ("sounds/Impact", or with its ".wav"), named by that path. Loaded on first
// use and cached; a failure is cached too (an empty clip, with `error` set on every call).
const AudioClip& audioClipAsset(const std::string& path, std::string* error = nullptr);

// Forgets the cached clips (tests that write their own sound files).
void clearAudioClipAssets();

template <>
struct FieldCodec<AudioClip> {
    static void load(AudioClip& v, const Json& j, LoadContext& ctx, const std::string& path);
    static void copy(AudioClip& t, const AudioClip& s, CloneContext&) { t = s; }
};

}  // namespace engine
