/*
 * Covers the screen before a scene load and uncovers it afterwards by setting parameters and
 * triggers on an Animator. A load request only records its target in static fields and sets a
 * trigger; the scene manager hears of it later, when LoadSceneByAnimator runs. A fader must have
 * woken first, because awake fills the shared animator and durations that the static LoadScene
 * reads.
 */
#include "game/ui/Fader.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Ui.hpp"

namespace Quorvik {

void Fader::describe(engine::Describe<Fader>& d) {
    d.field("NeedFadeOut", &Fader::NeedFadeOut)
        .field("FadeInDuration", &Fader::FadeInDuration)
        .field("FadeOutDuration", &Fader::FadeOutDuration)
        .field("WhiteScreenDelay", &Fader::WhiteScreenDelay)
        .field("WhiteBox", &Fader::WhiteBox);
}

void Fader::awake() {
    // Overwritten even when this object has no Animator: the reference is then null and later
    // loads are refused with a log line.
    animator = object().getComponent<engine::Animator>();
    fadeInDuration = FadeInDuration;
    whiteScreenDelay = WhiteScreenDelay;
    if (!animator) engine::log("Fader on \"" + object().name + "\" has no Animator on its object: it cannot fade");
    if (!NeedFadeOut) return;
    if (WhiteBox) WhiteBox->setColor(engine::Color::white());
    if (animator) {
        // The animator's speed parameter: the one-second clip then lasts FadeOutDuration.
        animator->setFloat("FadeDuration", 1.f / FadeOutDuration);
        animator->setTrigger("FadeOUT");
    }
}

void Fader::LoadScene(std::string name) {
    sceneNameForLoad = std::move(name);
    LoadScene();
}

void Fader::LoadScene(int index) {
    sceneIndexForLoad = index;
    // LoadSceneByAnimator prefers a name, so one left from an earlier request would win over this
    // index.
    sceneNameForLoad.clear();
    LoadScene();
}

void Fader::LoadScene() {
    if (!animator) {
        engine::log("Fader: no fader in the loaded scenes to fade in with, so \"" +
                    (sceneNameForLoad.empty() ? "build index " + std::to_string(sceneIndexForLoad) : sceneNameForLoad) +
                    "\" is not loaded");
        return;
    }
    animator->setFloat("FadeDuration", 1.f / fadeInDuration);
    // The parameters are speeds, the inverse of seconds: a delay of 0.25 gives 4.
    animator->setFloat("WhiteScreenDelay", 1.f / whiteScreenDelay);
    animator->setTrigger("FadeIN");
}

void Fader::LoadSceneByAnimator() {
    if (!sceneNameForLoad.empty()) engine::scenes().requestLoad(sceneNameForLoad);
    else engine::scenes().requestLoad(sceneIndexForLoad);
}

}  // namespace Quorvik
