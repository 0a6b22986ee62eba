/*
 * Plays cues and applies the player's sound switches through the current SoundManager instance, so
 * callers need no reference to it. The manager supplies the channels, and the GameSounds on the
 * same object supplies the clips. EnsureManager creates that object from its prefab when there is
 * none; start then applies the stored switches and hooks the click cue to the buttons, and
 * onDestroy unhooks it.
 */
#include "game/effects/GameSounds.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/AssetLibrary.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/Progress.hpp"
#include "game/ui/SoundManager.hpp"
#include "game/ui/SoundVibroToggle.hpp"

#include <algorithm>

namespace Quorvik {
namespace {
constexpr const char* kManagerPrefab = "prefabs/SoundManager";

// Null without a manager, and also when the manager's object carries no GameSounds; Play is silent
// in both cases.
GameSounds* sounds() {
    SoundManager* manager = SoundManager::Instance.get();
    return manager ? manager->object().getComponent<GameSounds>() : nullptr;
}
}  // namespace

void GameSounds::describe(engine::Describe<GameSounds>& d) {
    d.field("Throw", &GameSounds::Throw)
        .field("Hops", &GameSounds::Hops)
        .field("Boost", &GameSounds::Boost)
        .field("HoopPass", &GameSounds::HoopPass)
        .field("BallLost", &GameSounds::BallLost)
        .field("Win", &GameSounds::Win)
        .field("Click", &GameSounds::Click);
}

const engine::AudioClip& GameSounds::clipFor(Cue cue, int step) const {
    // Static because the method returns a reference, which must stay valid after the call.
    static const engine::AudioClip kSilence;
    switch (cue) {
        case Cue::Throw: return Throw;
        case Cue::Hop:
            if (Hops.empty()) return kSilence;
            // Steps count from 1 and are held within the list: with four notes, step 1 gives index
            // 0, step 6 gives index 3, and step 0 gives index 0. The empty check above is needed
            // because clamp requires a lower bound no greater than the upper one.
            return Hops[static_cast<std::size_t>(std::clamp(step, 1, static_cast<int>(Hops.size())) - 1)];
        case Cue::Boost: return Boost;
        case Cue::HoopPass: return HoopPass;
        case Cue::BallLost: return BallLost;
        case Cue::Win: return Win;
        case Cue::Click: return Click;
    }
    return Click;
}

void GameSounds::Play(Cue cue, float volume, int step) {
    GameSounds* s = sounds();
    if (!s) return;
    // Instance can be dereferenced here, since sounds() found a clip holder on it just above.
    SoundManager& manager = *SoundManager::Instance;
    engine::AudioSource* channel = cue == Cue::Click ? manager.ChannelTwo.get() : manager.ChannelOne.get();
    if (channel) channel->playOneShot(s->clipFor(cue, step), volume);
}

void GameSounds::ApplySwitches() {
    const bool soundOn = SoundVibroToggle::SoundOn();
    // The buses are set before the manager is looked at, so the switch takes effect even when
    // there is no manager and no music channel.
    engine::audio().setBusMuted(engine::AudioBus::Effects, !soundOn);
    engine::audio().setBusMuted(engine::AudioBus::Music, !soundOn);
    SoundManager* manager = SoundManager::Instance.get();
    engine::AudioSource* music = manager ? manager->ChannelThree.get() : nullptr;
    if (!music) return;
    const bool wanted = soundOn && Progress::MusicOn();
    // Music that is already playing is left to run on, so applying the switches again does not
    // start it a second time.
    if (wanted && !music->isPlaying()) music->play();
    if (!wanted) music->stop();
}

void GameSounds::EnsureManager() {
    if (SoundManager::Instance) return;
    try {
        engine::scenes().instantiate(engine::assets().prefab(kManagerPrefab));
    } catch (const engine::LoadError& e) {
        // The game plays on without its cues and music; the message names the file and the field.
        engine::log(std::string("sound: ") + e.what());
    }
}

void GameSounds::start() {
    // Only the manager the game plays through sets the switches and the music going, and clicks.
    if (SoundManager::Instance.get() != object().getComponent<SoundManager>()) return;
    ApplySwitches();
    // Every button of every screen clicks, after its own operation (so the press that switches the
    // sound back on is heard).
    _clickListener = engine::Button::anyClicked().addListener([](engine::Button&) { Play(Cue::Click); });
}

void GameSounds::onDestroy() {
    // The id is still 0 when start returned early, so a copy that never hooked the buttons removes
    // nothing.
    if (_clickListener) engine::Button::anyClicked().removeListener(_clickListener);
}

}  // namespace Quorvik
