// A scene component that plays sounds from its object: its own clip (a sound file, or one set by code),
// once or looping, or any clip handed to playOneShot, at the source's volume times the one asked for,
// on its bus, through the game's audio output. Every sound it starts is a "sound" trace line.
// Scene files: {"type": "AudioSource", "clip": "sounds/Music", "volume": 0.4, "loop": true,
//               "playOnAwake": true, "bus": "Music"}
#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/scene/SceneGraph.hpp"

namespace engine {

class AudioSource : public Component {
public:
    AudioClip clip;       // empty: play() does nothing
    float volume = 1.f;   // 0..1, multiplies every sound of this source
    bool mute = false;
    bool loop = false;    // play() repeats the clip until stop() or the source is switched off
    bool playOnAwake = false;
    AudioBus bus = AudioBus::Effects;

    // Plays `sound` once at `volumeScale` × volume, over whatever is playing. False, and nothing is
    // played, while the source is muted, not active and enabled, or its bus is muted, or below a thousandth of full volume.
    bool playOneShot(const AudioClip& sound, float volumeScale = 1.f);
    // Plays the source's own clip: once, or from the start as a loop when `loop` is set.
    void play();
    // Ends the source's loop (one-shots play out).
    void stop();
    // Whether the source's loop is on.
    bool isPlaying() const;

    void start() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(Describe<AudioSource>& d);

private:
    int loopId_ = 0;
};

// Registers AudioSource with the type registry (once; calling again does nothing).
void registerAudioTypes();

}  // namespace engine
