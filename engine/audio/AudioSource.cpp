#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioDevice.hpp"

namespace engine {

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("volume", &AudioSource::volume).field("mute", &AudioSource::mute);
}

void AudioSource::playOneShot(const AudioClip& sound, float volumeScale) {
    if (mute || !isActiveAndEnabled()) return;
    audio().playOneShot(sound, volumeScale * volume);
}

void AudioSource::play() {
    if (clip) playOneShot(*clip, 1.f);
}

void registerAudioTypes() {
    if (types().find(std::type_index(typeid(AudioSource)))) return;  // once is enough
    types().component<AudioSource>("AudioSource");
}

}  // namespace engine
