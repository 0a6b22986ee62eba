// The game's own cues (a throw, a hop along a chain, a boost, a hoop pass, a lost ball, the win, a button) and its
// music, played through the channels of the sound manager that lives across loads: channel one for
// play, two for the buttons, three for the music loop. It sits beside the SoundManager on the manager's
// object (prefabs/SoundManager), which holds the clips.
//
// The player's switches decide what is heard: with the sound switch ("SoundOn") off nothing plays, music
// included; the music plays only while the stored music flag ("MusicOn") is on as well.
#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace Quorvik {

class GameSounds : public engine::Component {
public:
    enum class Cue { Throw, Hop, Boost, HoopPass, BallLost, Win, Click };

    engine::AudioClip Throw;
    std::vector<engine::AudioClip> Hops;  // one per hop along a chain, rising; the last repeats
    engine::AudioClip Boost;
    engine::AudioClip HoopPass;
    engine::AudioClip BallLost;
    engine::AudioClip Win;
    engine::AudioClip Click;

    // Plays a cue on the manager's channel for it, at `volume`; nothing without a manager. `step` picks
    // the hop's note (1 for the first hop of a chain).
    static void Play(Cue cue, float volume = 1.f, int step = 1);
    // Puts the stored switches into effect: the buses muted or not, the music started or stopped.
    static void ApplySwitches();
    // A level opened on its own (not through the boot scene) still gets the manager, once.
    static void EnsureManager();

    void start() override;
    void onDestroy() override;
    static void describe(engine::Describe<GameSounds>& d);

private:
    const engine::AudioClip& clipFor(Cue cue, int step) const;
    int _clickListener = 0;
};

}  // namespace Quorvik
