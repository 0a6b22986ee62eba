#include "engine/audio/AudioDevice.hpp"

#include "engine/audio/AlsaDiagnostics.hpp"
#include "engine/audio/MixerLibrary.hpp"

#include "engine/platform/Log.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Every clip is mono and none has a place in the stereo field, so the game mixes in mono: a clip at the
// device's rate then plays from its own samples with no converted copy, and SDL spreads the one channel
// over the speakers the device has.
constexpr int kOutputChannels = 1;
constexpr int kOneShotGroup = 1;  // the mixer's tag for the one-shot voices (loops have their own)
constexpr int kBufferFrames = 1024;  // about 21 ms at 48 kHz: short enough for an impact to feel immediate

// The mixer's functions; only called once a device is open, so the library is loaded by then.
const audio_detail::MixerLibrary& mixer() {
    std::string unused;
    return *audio_detail::loadMixer(unused);
}

// What the sound library said while SDL looked for a device: tracing lines, on stderr only in a verbose
// run, so that a machine without a sound card shows just the game's own line about it.
void logAlsaDiagnostics() {
    for (const std::string& line : audio_detail::takeAlsaDiagnostics()) debug("audio: " + line);
}

float clampVolume(float volume) { return volume > 0.f ? std::min(volume, 1.f) : 0.f; }  // NaN gives 0
int mixerVolume(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

}  // namespace

struct AudioDevice::Impl {
    // A clip in the device's format: its own samples when they already are (`bytes` empty), else a
    // converted copy. The copy of the clip keeps its samples, and so its identity, alive for as long as
    // the chunk is cached.
    struct Prepared {
        AudioClip clip;
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };

    struct Loop {
        int id = 0;
        AudioClip clip;
        float volume = 1.f;
        AudioBus bus = AudioBus::Music;
        int voice = -1;  // its mixer channel while the device is open
    };

    // A one-shot asked for while a background open is under way: it starts once the device is open.
    struct Waiting {
        AudioClip clip;
        float volume = 1.f;
    };

    bool open = false;
    std::string driver;
    // The background open: the thread only starts SDL's audio and the mixer (no log, no state of ours
    // besides these two); poll() joins it and does the rest.
    std::thread opener;
    std::atomic<bool> openerDone{false};
    bool openerOpened = false;
    std::string openerError;
    std::vector<Waiting> waiting;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    bool reportedPlayFailure = false;
    float listener = 1.f;
    int played = 0;
    float lastVolume = 0.f;
    std::unordered_map<const void*, Prepared> prepared;
    std::vector<Loop> loops;
    int nextLoopId = 1;
    std::array<bool, 2> muted{};

    bool isMuted(AudioBus bus) const { return muted[static_cast<std::size_t>(bus)]; }
    void startLoopVoice(Loop& loop);

    bool tryOpen(std::string& error);
    static bool startDevice(std::string& error);
    void finishOpen();
    // Joins the background open and finishes it; `fallBack` tries the dummy driver when it failed.
    bool settleOpener(bool fallBack);
    bool openWithFallback(const std::string& defaultError);
    void playNow(const AudioClip& clip, float volume);
    Mix_Chunk* chunkFor(const AudioClip& clip);
    void releaseChunks();
};

// The mixer's library, SDL's audio and the mixer's device, nothing else: safe on the opener thread, since the game's thread
// makes no mixer call until the open is finished.
bool AudioDevice::Impl::startDevice(std::string& error) {
    audio_detail::keepAlsaDiagnostics();
    if (!audio_detail::loadMixer(error)) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (mixer().OpenAudioDevice(kDefaultSampleRate, AUDIO_F32SYS, kOutputChannels, kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_ANY_CHANGE) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool AudioDevice::Impl::tryOpen(std::string& error) {
    if (!startDevice(error)) return false;
    finishOpen();
    return true;
}

void AudioDevice::Impl::finishOpen() {
    logAlsaDiagnostics();
    mixer().QuerySpec(&rate, &format, &channels);
    mixer().AllocateChannels(kVoices + kLoopVoices);
    mixer().GroupChannels(0, kVoices - 1, kOneShotGroup);
    mixer().MasterVolume(mixerVolume(listener));
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    reportedPlayFailure = false;
    open = true;
    for (Loop& loop : loops) startLoopVoice(loop);
    // In the order they were asked for, as if the device had been open all along.
    for (const Waiting& shot : std::exchange(waiting, {})) playNow(shot.clip, shot.volume);
}

bool AudioDevice::Impl::openWithFallback(const std::string& defaultError) {
    // The hint overrides SDL_AUDIODRIVER for this one attempt only; resetting it gives the environment
    // back its say for a later open().
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string dummyError;
    const bool opened = tryOpen(dummyError);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    logAlsaDiagnostics();  // before the game's own line, which sums them up
    if (opened) {
        log("audio: the default sound device did not open (" + defaultError +
            "); playing silently through SDL's dummy driver");
    } else {
        log("audio: no sound device opened (default: " + defaultError + "; dummy: " + dummyError +
            "); the game plays without sound");
    }
    return opened;
}

bool AudioDevice::Impl::settleOpener(bool fallBack) {
    if (!opener.joinable()) return open;
    opener.join();
    if (openerOpened) {
        finishOpen();
    } else if (fallBack) {
        openWithFallback(openerError);  // the waiting one-shots start on the dummy driver then
    }
    openerError.clear();
    waiting.clear();  // none are left when it opened
    return open;
}

void AudioDevice::Impl::playNow(const AudioClip& clip, float volume) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;

    // The voice is chosen here rather than by the mixer so that its volume is set before it starts.
    int voice = -1;
    for (int i = 0; i < kVoices && voice < 0; ++i) {
        if (!mixer().Playing(i)) voice = i;
    }
    if (voice < 0) {
        voice = std::max(mixer().GroupOldest(kOneShotGroup), 0);
        mixer().HaltChannel(voice);
    }
    mixer().Volume(voice, mixerVolume(volume));
    if (mixer().PlayChannel(voice, chunk, 0) < 0 && !reportedPlayFailure) {
        reportedPlayFailure = true;
        log(std::string("audio: a one-shot did not play: ") + Mix_GetError());
    }
}

void AudioDevice::Impl::startLoopVoice(Loop& loop) {
    loop.voice = -1;
    if (!open) return;
    Mix_Chunk* chunk = chunkFor(loop.clip);
    if (!chunk) return;
    for (int voice = kVoices; voice < kVoices + kLoopVoices; ++voice) {
        const bool taken = std::any_of(loops.begin(), loops.end(), [&](const Loop& l) { return l.voice == voice; });
        if (taken) continue;
        mixer().Volume(voice, isMuted(loop.bus) ? 0 : mixerVolume(loop.volume));
        if (mixer().PlayChannel(voice, chunk, -1) >= 0) loop.voice = voice;
        return;
    }
}

Mix_Chunk* AudioDevice::Impl::chunkFor(const AudioClip& clip) {
    if (auto found = prepared.find(clip.identity()); found != prepared.end()) return found->second.chunk;

    const std::span<const float> samples = clip.samples();
    if (format == AUDIO_F32SYS && channels == 1 && clip.sampleRate() == rate && clip.peak() <= 1.f) {
        // Already what the device plays. The mixer only reads a chunk's samples; the clip's never change.
        Prepared entry{clip, {}, nullptr};
        auto* data = reinterpret_cast<Uint8*>(const_cast<float*>(samples.data()));
        entry.chunk = mixer().QuickLoad_RAW(data, static_cast<Uint32>(samples.size_bytes()));
        if (!entry.chunk) {
            log(std::string("audio: cannot make a chunk from a clip: ") + Mix_GetError());
            return nullptr;
        }
        return prepared.emplace(clip.identity(), std::move(entry)).first->second.chunk;
    }

    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, clip.sampleRate(), format,
                                                 static_cast<Uint8>(channels), rate);
    if (!stream) {
        log(std::string("audio: cannot convert a clip to the device's format: ") + SDL_GetError());
        return nullptr;
    }
    // A clip within full scale goes in as it is; a copy is clamped only for one beyond it.
    std::vector<float> limited;
    std::span<const float> input = samples;
    if (clip.peak() > 1.f) {
        limited.assign(samples.begin(), samples.end());
        for (float& s : limited) s = std::clamp(s, -1.f, 1.f);
        input = limited;
    }
    SDL_AudioStreamPut(stream, input.data(), static_cast<int>(input.size_bytes()));
    std::vector<float>().swap(limited);
    SDL_AudioStreamFlush(stream);
    Prepared entry{clip, {}, nullptr};
    entry.bytes.resize(static_cast<std::size_t>(std::max(SDL_AudioStreamAvailable(stream), 0)));
    const int got = SDL_AudioStreamGet(stream, entry.bytes.data(), static_cast<int>(entry.bytes.size()));
    SDL_FreeAudioStream(stream);
    entry.bytes.resize(static_cast<std::size_t>(std::max(got, 0)));
    if (entry.bytes.empty()) return nullptr;

    // The chunk points into `bytes` without owning it; the vector's buffer stays put when the entry moves.
    entry.chunk = mixer().QuickLoad_RAW(entry.bytes.data(), static_cast<Uint32>(entry.bytes.size()));
    if (!entry.chunk) {
        log(std::string("audio: cannot make a chunk from a clip: ") + Mix_GetError());
        return nullptr;
    }
    return prepared.emplace(clip.identity(), std::move(entry)).first->second.chunk;
}

void AudioDevice::Impl::releaseChunks() {
    for (auto& [identity, entry] : prepared) mixer().FreeChunk(entry.chunk);
    prepared.clear();
}

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}

AudioDevice::~AudioDevice() { shutdown(); }

bool AudioDevice::open() {
    Impl& s = *impl_;
    if (s.opener.joinable()) return s.settleOpener(true);
    if (s.open) return true;
    std::string defaultError;
    if (s.tryOpen(defaultError)) return true;
    return s.openWithFallback(defaultError);
}

void AudioDevice::openInBackground() {
    Impl& s = *impl_;
    if (s.open || s.opener.joinable()) return;
    s.openerDone = false;
    s.openerOpened = false;
    s.openerError.clear();
    s.opener = std::thread([&s] {
        s.openerOpened = Impl::startDevice(s.openerError);
        // SDL keeps per-thread state (its error text) for a thread it did not start until told to drop it.
        SDL_TLSCleanup();
        s.openerDone.store(true, std::memory_order_release);
    });
}

void AudioDevice::poll() {
    Impl& s = *impl_;
    if (s.opener.joinable() && s.openerDone.load(std::memory_order_acquire)) s.settleOpener(true);
    if (s.open) logAlsaDiagnostics();  // what the library says while it plays (an underrun, say)
}

bool AudioDevice::opening() const { return impl_->opener.joinable(); }

void AudioDevice::shutdown() {
    Impl& s = *impl_;
    // An open under way is finished so that it can be closed; its one-shots are not started.
    if (s.opener.joinable()) {
        s.waiting.clear();
        s.settleOpener(false);
    }
    if (!s.open) return;
    mixer().HaltChannel(-1);
    for (Impl::Loop& loop : s.loops) loop.voice = -1;
    mixer().CloseAudio();
    s.releaseChunks();  // the mixer thread is gone, so nothing reads the chunks any more
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.driver.clear();
}

bool AudioDevice::isOpen() const { return impl_->open; }

const std::string& AudioDevice::driver() const { return impl_->driver; }

bool AudioDevice::playOneShot(const AudioClip& clip, float volume, AudioBus bus) {
    Impl& s = *impl_;
    if (s.isMuted(bus)) return false;
    const float clamped = clampVolume(volume);
    ++s.played;
    s.lastVolume = clamped;
    if (clip.empty()) return true;
    if (s.opener.joinable()) {
        // Kept for the device; beyond the voices there are, the oldest would have been cut off anyway.
        if (static_cast<int>(s.waiting.size()) == kVoices) s.waiting.erase(s.waiting.begin());
        s.waiting.push_back({clip, clamped});
        return true;
    }
    if (s.open) s.playNow(clip, clamped);
    return true;
}

int AudioDevice::startLoop(const AudioClip& clip, float volume, AudioBus bus) {
    Impl& s = *impl_;
    if (clip.empty() || static_cast<int>(s.loops.size()) >= kLoopVoices) return 0;
    Impl::Loop& loop = s.loops.emplace_back(Impl::Loop{s.nextLoopId++, clip, clampVolume(volume), bus, -1});
    s.startLoopVoice(loop);
    return loop.id;
}

void AudioDevice::stopLoop(int id) {
    Impl& s = *impl_;
    const auto found = std::find_if(s.loops.begin(), s.loops.end(), [&](const Impl::Loop& l) { return l.id == id; });
    if (found == s.loops.end()) return;
    if (s.open && found->voice >= 0) mixer().HaltChannel(found->voice);
    s.loops.erase(found);
}

bool AudioDevice::loopPlaying(int id) const {
    const auto& loops = impl_->loops;
    return id > 0 && std::any_of(loops.begin(), loops.end(), [&](const Impl::Loop& l) { return l.id == id; });
}

int AudioDevice::loopsPlaying() const { return static_cast<int>(impl_->loops.size()); }

void AudioDevice::setBusMuted(AudioBus bus, bool muted) {
    Impl& s = *impl_;
    s.muted[static_cast<std::size_t>(bus)] = muted;
    // As the one-shots already sounding below: those still waiting for the device are dropped too.
    if (muted && bus == AudioBus::Effects) s.waiting.clear();
    if (!s.open) return;
    for (const Impl::Loop& loop : s.loops)
        if (loop.bus == bus && loop.voice >= 0) mixer().Volume(loop.voice, muted ? 0 : mixerVolume(loop.volume));
    // One-shots already sounding on the bus stop too: switching sound off should be heard at once.
    if (muted && bus == AudioBus::Effects) {
        for (int voice = 0; voice < kVoices; ++voice) mixer().HaltChannel(voice);
    }
}

bool AudioDevice::busMuted(AudioBus bus) const { return impl_->isMuted(bus); }

void AudioDevice::setListenerVolume(float volume) {
    Impl& s = *impl_;
    s.listener = clampVolume(volume);
    if (s.open) mixer().MasterVolume(mixerVolume(s.listener));
}

float AudioDevice::listenerVolume() const { return impl_->listener; }

int AudioDevice::voicesPlaying() const {
    if (!impl_->open) return 0;
    int playing = 0;
    for (int voice = 0; voice < kVoices; ++voice) playing += mixer().Playing(voice) ? 1 : 0;
    return playing;
}

int AudioDevice::oneShotsPlayed() const { return impl_->played; }

float AudioDevice::lastOneShotVolume() const { return impl_->lastVolume; }

void AudioDevice::resetCounts() {
    impl_->played = 0;
    impl_->lastVolume = 0.f;
}

AudioDevice& audio() {
    static AudioDevice device;
    return device;
}

}  // namespace engine
