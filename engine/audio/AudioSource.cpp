#include "engine/audio/AudioSource.hpp"

#include "engine/audio/ClipAsset.hpp"
#include "engine/platform/Trace.hpp"

#include <cmath>

namespace engine {

template <>
struct EnumNames<AudioBus> {
    static std::vector<std::pair<std::string, AudioBus>> list() {
        return {{"Effects", AudioBus::Effects}, {"Music", AudioBus::Music}};
    }
};

namespace {
// Below -60 dB a one-shot is not worth a voice.
constexpr float kInaudible = 1e-3f;

void traceSound(const AudioClip& clip, float volume, const SceneObject& object) {
    if (!tracing()) return;
    // Four decimals are plenty to follow a volume, and keep the line readable.
    const double shown = std::round(static_cast<double>(clamp01(volume)) * 10000.0) / 10000.0;
    trace("sound", {{"clip", clip.name()}, {"volume", shown}, {"object", object.name}});
}
}  // namespace

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("bus", &AudioSource::bus);
}

bool AudioSource::playOneShot(const AudioClip& sound, float volumeScale) {
    if (mute || !isActiveAndEnabled()) return false;
    const float played = volumeScale * volume;
    // Nothing to hear (an object touching at rest, say): no voice taken, nothing traced.
    if (!(played >= kInaudible)) return false;
    if (!audio().playOneShot(sound, played, bus)) return false;
    traceSound(sound, played, object());
    return true;
}

void AudioSource::play() {
    if (clip.empty()) return;
    if (!loop) {
        playOneShot(clip, 1.f);
        return;
    }
    stop();
    if (mute || !isActiveAndEnabled()) return;
    loopId_ = audio().startLoop(clip, volume, bus);
    // A loop on a muted bus is silent until the bus is unmuted, so it is traced only when it is heard.
    if (loopId_ != 0 && !audio().busMuted(bus)) traceSound(clip, volume, object());
}

void AudioSource::stop() {
    if (loopId_ == 0) return;
    audio().stopLoop(loopId_);
    loopId_ = 0;
}

bool AudioSource::isPlaying() const { return audio().loopPlaying(loopId_); }

void AudioSource::start() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

void registerAudioTypes() {
    if (types().find(std::type_index(typeid(AudioSource)))) return;  // once is enough
    types().component<AudioSource>("AudioSource");
}

}  // namespace engine
