// A scene component that plays sounds from its object: its own clip (optional, set by code, since the
// game makes its clips in code) or any clip handed to playOneShot, at the source's volume times the one
// asked for, through the game's audio output. Scene files: {"type": "AudioSource", "volume": 1}.
#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <optional>

namespace engine {

class AudioSource : public Component {
public:
    std::optional<AudioClip> clip;  // not in scene files
    float volume = 1.f;             // 0..1, multiplies every sound of this source
    bool mute = false;

    // Plays `sound` once at `volumeScale` × volume, over whatever is playing. Does nothing while the
    // source is muted or not active and enabled.
    void playOneShot(const AudioClip& sound, float volumeScale = 1.f);
    // Plays the source's own clip once; nothing when it has none.
    void play();

    static void describe(Describe<AudioSource>& d);
};

// Registers AudioSource with the type registry (once; calling again does nothing).
void registerAudioTypes();

}  // namespace engine
