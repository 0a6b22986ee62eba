/*
 * Turns a sound's path into a cached mono float clip. A scene field's load asks audioClipAsset,
 * which looks the name up in the cache and on a miss reads the file and passes its bytes to
 * decodeWav. Success and failure alike become a cache entry, so the file is not tried again until
 * clearAudioClipAssets. The cache has no lock, so calls must not overlap between threads.
 */
#include "engine/audio/ClipAsset.hpp"

#include "engine/platform/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/AssetLibrary.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// An empty error means the clip loaded; after a failure the clip has a name but no samples.
struct Cached {
    AudioClip clip;
    std::string error;
};

// An unordered_map keeps its elements in place when it grows, which the references handed out by
// audioClipAsset depend on.
std::unordered_map<std::string, Cached>& cache() {
    static std::unordered_map<std::string, Cached> clips;
    return clips;
}

// "sounds/Impact" and "sounds/Impact.wav" name the same file; the clip is called by the first.
std::string withoutExtension(const std::string& path) {
    constexpr std::string_view kWav = ".wav";
    // The strict comparison leaves a bare ".wav" whole. The match is case-sensitive: "Impact.WAV"
    // keeps its ending, and ".wav" is later added to it.
    if (path.size() > kWav.size() && path.compare(path.size() - kWav.size(), kWav.size(), kWav) == 0)
        return path.substr(0, path.size() - kWav.size());
    return path;
}

// Non-finite samples (a float file's NaN would turn the whole mix into NaN) become silence, samples beyond
// full scale are held at it; the note says how many of each.
std::string boundSamples(std::vector<float>& samples) {
    std::size_t notFinite = 0;
    std::size_t beyond = 0;
    for (float& s : samples) {
        // This test comes first because NaN compares false with both bounds below, and an infinity
        // would be counted as merely beyond full scale.
        if (!std::isfinite(s)) {
            s = 0.f;
            ++notFinite;
        } else if (s > 1.f || s < -1.f) {
            s = std::clamp(s, -1.f, 1.f);
            ++beyond;
        }
    }
    std::string note;
    if (notFinite > 0) note = std::to_string(notFinite) + " samples that are not finite numbers play as silence";
    if (beyond > 0)
        note += (note.empty() ? "" : "; ") + std::to_string(beyond) + " samples beyond full scale are held at full scale";
    return note;
}

}  // namespace

// Checks rate and length before any samples are converted, so an oversized sound is refused
// cheaply. Once SDL has loaded the data, each way out must free it with SDL_FreeWAV.
std::optional<AudioClip> decodeWav(std::span<const std::byte> bytes, std::string* error, std::string* warning) {
    auto fail = [&](std::string why) -> std::optional<AudioClip> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("the file is empty");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(SDL_GetError());
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close rw itself, on failure too, so it is not closed here.
    if (!SDL_LoadWAV_RW(rw, 1, &format, &data, &length)) return fail(std::string("not a WAV sound: ") + SDL_GetError());
    if (format.freq <= 0 || format.channels == 0) {
        SDL_FreeWAV(data);
        return fail("the sound has no sample rate or no channels");
    }
    if (format.freq < kMinSoundRate || format.freq > kMaxSoundRate) {
        SDL_FreeWAV(data);
        return fail("its sample rate of " + std::to_string(format.freq) + " Hz is outside " + std::to_string(kMinSoundRate) +
                    " to " + std::to_string(kMaxSoundRate) + " Hz");
    }
    // For 16-bit stereo a frame is 16 / 8 * 2 = 4 bytes, so 1764000 bytes at 44100 Hz are 441000
    // frames, or 10 s. A zero frame size must not reach the division.
    const std::uint64_t frameBytes = std::uint64_t(SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    const double seconds = frameBytes == 0 ? 0.0 : double(length / frameBytes) / double(format.freq);
    if (seconds > kMaxSoundSeconds) {
        SDL_FreeWAV(data);
        return fail("it lasts " + std::to_string(int(seconds)) + " s, longer than the " + std::to_string(kMaxSoundSeconds) +
                    " s a sound may");
    }

    if (format.format == AUDIO_S16LSB && format.channels == 1) {
        // Every sound the game ships: mono 16-bit. s / 32768 is exact and is what SDL's converter gives,
        // without its working copies of the whole sound (the music's were 2 MB at load).
        std::vector<float> samples(length / 2);
        // The sample count is length / 2, so an odd last byte is dropped and 2 * i + 1 stays
        // inside the data.
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Joining the bytes by hand works on any byte order. Bytes 00 80 give 0x8000, which is
            // -32768 and so -1.0; FF 7F give 32767, just under 1. Nothing can leave -1..1, so
            // boundSamples is not needed.
            const auto lo = static_cast<std::uint16_t>(data[2 * i]);
            const auto hi = static_cast<std::uint16_t>(data[2 * i + 1]);
            samples[i] = static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)))) *
                         (1.f / 32768.f);
        }
        SDL_FreeWAV(data);
        return AudioClip{std::move(samples), format.freq};
    }
    // The rate is the same on both sides: only the sample format and the channel count change.
    SDL_AudioStream* stream = SDL_NewAudioStream(format.format, format.channels, format.freq, AUDIO_F32SYS, 1, format.freq);
    if (!stream) {
        SDL_FreeWAV(data);
        return fail(std::string("cannot convert the sound: ") + SDL_GetError());
    }
    const int put = SDL_AudioStreamPut(stream, data, static_cast<int>(length));
    SDL_FreeWAV(data);
    // The flush makes the stream release samples it still holds back, so it has to precede the
    // count of what is available.
    SDL_AudioStreamFlush(stream);
    std::vector<float> samples(static_cast<std::size_t>(std::max(SDL_AudioStreamAvailable(stream), 0)) / sizeof(float));
    // A failed put becomes -1 here, so one check below covers both steps.
    const int got = put == 0 ? SDL_AudioStreamGet(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float))) : -1;
    SDL_FreeAudioStream(stream);
    if (got < 0) return fail(std::string("cannot convert the sound: ") + SDL_GetError());
    samples.resize(static_cast<std::size_t>(got) / sizeof(float));
    if (std::string note = boundSamples(samples); !note.empty() && warning) *warning = std::move(note);
    return AudioClip{std::move(samples), format.freq};
}

// The reference holds until clearAudioClipAssets. The key is the path as written, less ".wav", not
// its normalised form.
const AudioClip& audioClipAsset(const std::string& path, std::string* error) {
    const std::string name = withoutExtension(path);
    auto found = cache().find(name);
    if (found == cache().end()) {
        Cached entry;
        const std::string safe = normaliseAssetPath(name);
        std::string why;
        if (safe.empty()) {
            entry.error = "\"" + path + "\" is not a path inside the asset folder";
        } else if (auto bytes = readAsset(safe + ".wav", &why, fileLimits::kSound)) {
            const auto* begin = reinterpret_cast<const std::byte*>(bytes->data());
            std::string warning;
            if (auto clip = decodeWav(std::span(begin, bytes->size()), &why, &warning)) {
                entry.clip = std::move(*clip);
                if (!warning.empty()) log(safe + ".wav: " + warning);
            } else {
                entry.error = safe + ".wav: " + why;
            }
        } else {
            entry.error = why;  // the reader's line names the file
        }
        // Failed entries are named too, so a silent clip still tells which sound was asked for.
        entry.clip.setName(name);
        found = cache().emplace(name, std::move(entry)).first;
    }
    // Written on success as well, as an empty string, which clears any older text in the caller's
    // variable.
    if (error) *error = found->second.error;
    return found->second.clip;
}

void clearAudioClipAssets() { cache().clear(); }

// A null field gives an empty clip without a log line. A wrong JSON type goes to ctx.fail, while a
// sound that does not load is only logged.
void FieldCodec<AudioClip>::load(AudioClip& v, const Json& j, LoadContext& ctx, const std::string& path) {
    if (j.is_null()) {
        v = AudioClip{};
        return;
    }
    if (!j.is_string()) ctx.fail(path, "expected a sound such as \"sounds/Impact\", found " + codec::describe(j));
    std::string error;
    v = audioClipAsset(j.get<std::string>(), &error);
    if (!error.empty()) log(ctx.file() + ": " + path + ": the sound does not load (" + error + "); it stays silent");
}

}  // namespace engine
