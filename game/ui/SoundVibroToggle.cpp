/*
 * Keeps two on/off flags in the engine settings and shows each as one of two sprites. No copy of a
 * flag is held here: SoundOn and VibroOn read the settings at each call, so they answer without
 * any toggle in the scene. A press must store the new value before it updates the sprite, because
 * the update reads the flag back.
 */
#include "game/ui/SoundVibroToggle.hpp"

#include "engine/platform/Settings.hpp"
#include "engine/ui/Ui.hpp"
#include "game/effects/GameSounds.hpp"

namespace Quorvik {
namespace {
constexpr const char* kSoundOn = "SoundOn";
constexpr const char* kVibroOn = "VibroOn";

bool storedOn(const char* key) { return engine::settings().getInt(key, 1) == 1; }
}  // namespace

void SoundVibroToggle::describe(engine::Describe<SoundVibroToggle>& d) {
    d.field("VibroOnSprite", &SoundVibroToggle::VibroOnSprite)
        .field("VibroOffSprite", &SoundVibroToggle::VibroOffSprite)
        .field("SoundOnSprite", &SoundVibroToggle::SoundOnSprite)
        .field("SoundOffSprite", &SoundVibroToggle::SoundOffSprite)
        .field("SoundImageComponent", &SoundVibroToggle::SoundImageComponent)
        .field("VibroImageComponent", &SoundVibroToggle::VibroImageComponent);
}

bool SoundVibroToggle::SoundOn() { return storedOn(kSoundOn); }
bool SoundVibroToggle::VibroOn() { return storedOn(kVibroOn); }

void SoundVibroToggle::onEnable() {
    // Later showings need no refresh from here, since a press updates its own sprite.
    if (_shown) return;
    _shown = true;
    SoundUpdateSprite();
    VibroUpdateSprite();
}

void SoundVibroToggle::SoundToggle() {
    // Flips the flag as it is read, not the raw number: a stored 2 reads as off, so a press stores
    // 1.
    engine::settings().setInt(kSoundOn, SoundOn() ? 0 : 1);
    SoundUpdateSprite();
    // The switch is heard at once: the buses and the music follow the stored flag.
    GameSounds::ApplySwitches();
}

void SoundVibroToggle::VibroToggle() {
    engine::settings().setInt(kVibroOn, VibroOn() ? 0 : 1);
    VibroUpdateSprite();
}

void SoundVibroToggle::SoundUpdateSprite() {
    // The image is optional: without it the flag still flips and only the icon is missing.
    if (SoundImageComponent) SoundImageComponent->setSprite(SoundOn() ? SoundOnSprite : SoundOffSprite);
}

void SoundVibroToggle::VibroUpdateSprite() {
    if (VibroImageComponent) VibroImageComponent->setSprite(VibroOn() ? VibroOnSprite : VibroOffSprite);
}

}  // namespace Quorvik
