#include "game/ui/Screen.hpp"

#include "engine/anim/Tween.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/Helper.hpp"
#include "game/core/Progress.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/Knob.hpp"

#include <algorithm>

namespace Quorvik {

void GameScreen::describe(engine::Describe<GameScreen>& d) {
    d.field("TextBalls", &GameScreen::TextBalls)
        .field("Fails", &GameScreen::Fails)
        .field("Tutorial", &GameScreen::Tutorial)
        .field("PowerSlider", &GameScreen::PowerSlider)
        .field("Knob", &GameScreen::Knob);
}

// --- WinScreen --------------------------------------------------------------------------------------

void WinScreen::describe(engine::Describe<WinScreen>& d) { d.field("CanvasGroup", &WinScreen::CanvasGroup); }

namespace {
// Fades a canvas group's alpha. The tween holds the group by reference and stops touching it once
// it is gone: a hidden screen may be destroyed without ever having woken (so without onDestroy).
engine::TweenHandle fadeAlpha(engine::CanvasGroup& group, float end, float duration) {
    engine::Ref<engine::CanvasGroup> ref = &group;
    return engine::tweens().to(
        &group, [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->setAlpha(a);
        },
        end, duration);
}
}  // namespace

void WinScreen::Show() {
    object().setActive(true);
    if (!CanvasGroup) return;
    const StaticData* data = engine::services().get<StaticData>();
    CanvasGroup->setAlpha(0.f);
    fadeAlpha(*CanvasGroup, 1.f, data ? data->FadeTime : 0.5f).delay(data ? data->TimeToWin : 2.f);
}

void WinScreen::Hide() {
    if (!CanvasGroup) {
        object().setActive(false);
        return;
    }
    const StaticData* data = engine::services().get<StaticData>();
    engine::Ref<engine::SceneObject> self = &object();
    fadeAlpha(*CanvasGroup, 0.f, data ? data->FadeTime : 0.5f).onComplete([self] {
        if (self) self->setActive(false);
    });
}

void WinScreen::onDestroy() {
    // No completion callback may reach a destroyed screen.
    if (CanvasGroup.getEvenIfDestroying()) engine::tweens().kill(CanvasGroup.getEvenIfDestroying(), false);
}

// --- DebugScreen and its level buttons ------------------------------------------------------------

void DebugScreen::describe(engine::Describe<DebugScreen>& d) { d.field("Prefab", &DebugScreen::Prefab).field("Root", &DebugScreen::Root); }

void DebugScreen::onEnable() {
    if (_built) return;
    _built = true;
    const StaticData* data = engine::services().get<StaticData>();
    if (!data || !data->Levels || !Prefab || !Root) return;
    for (const std::string& name : data->Levels->Scenes) {
        engine::SceneObject& clone = engine::scenes().instantiate(Prefab->object(), Root.get());
        if (auto* button = clone.getComponent<LevelButton>()) button->SceneName(name);
    }
}

void LevelButton::describe(engine::Describe<LevelButton>& d) {
    d.field("Button", &LevelButton::Button).field("Name", &LevelButton::Name).field("_sceneName", &LevelButton::_sceneName);
}

void LevelButton::SceneName(std::string name) {
    _sceneName = std::move(name);
    if (Name) Name->setText(_sceneName);
}

void LevelButton::onEnable() {
    if (Button && _listener == 0) _listener = Button->onClick.addListener([this] { OnClick(); });
}

void LevelButton::onDestroy() {
    if (auto* button = Button.getEvenIfDestroying(); button && _listener) button->onClick.removeListener(_listener);
}

void LevelButton::OnClick() {
    const StaticData* data = engine::services().get<StaticData>();
    if (!data || !data->Levels) return;
    const auto& scenes = data->Levels->Scenes;
    const auto it = std::find(scenes.begin(), scenes.end(), _sceneName);
    Progress::CurrentLevel(it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin()));
    Helper::LoadCurrentLevel(*data->Levels);
}

}  // namespace Quorvik
