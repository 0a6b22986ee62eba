/*
 * Runs the win screen's fades and the list of level buttons. DebugScreen::onEnable clones one
 * button per scene the first time, then on every showing gives each a look worked out from the
 * saved progress. The button keeps that look, and a click reads it back: a locked level puts a
 * notice on the list, an open one is saved as the current level and then loaded.
 */
#include "game/ui/Screen.hpp"

#include "engine/anim/Tween.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/Helper.hpp"
#include "game/core/Progress.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"
#include "game/flow/LevelStars.hpp"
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

void WinScreen::describe(engine::Describe<WinScreen>& d) {
    d.field("CanvasGroup", &WinScreen::CanvasGroup).field("Stars", &WinScreen::Stars).field("Line", &WinScreen::Line)
        .field("SaveNote", &WinScreen::SaveNote);
}

namespace {
// Fades a canvas group's alpha. The tween holds the group by reference and stops touching it once
// it is gone: a hidden screen may be destroyed without ever having woken (so without onDestroy).
engine::TweenHandle fadeAlpha(engine::CanvasGroup& group, float end, float duration) {
    engine::Ref<engine::CanvasGroup> ref = &group;
    // The group is also passed as the tween's target, the key by which WinScreen::onDestroy finds
    // its fades and kills them.
    return engine::tweens().to(
        &group, [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->setAlpha(a);
        },
        end, duration);
}
}  // namespace

// The object is active at once but stays transparent through the delay. Without static data the
// fade starts after 2 seconds and takes 0.5, so the screen is opaque 2.5 seconds after the call.
// With no canvas group it simply appears.
void WinScreen::Show() {
    object().setActive(true);
    if (SaveNote) SaveNote->setActive(Progress::KeptForThisSessionOnly());
    // With no runtime record or no stars, both texts keep what they last showed.
    if (const RuntimeData* runtime = engine::services().get<RuntimeData>(); runtime && runtime->Stars > 0) {
        if (Stars) Stars->setText(StarsText(runtime->Stars));
        if (Line) Line->setText(StarsLine(runtime->Stars));
    }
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
    // The object is switched off only when the fade has ended, since doing it now would hide the
    // screen at once. The callback holds a reference and tests it, as the object may be gone by
    // then.
    fadeAlpha(*CanvasGroup, 0.f, data ? data->FadeTime : 0.5f).onComplete([self] {
        if (self) self->setActive(false);
    });
}

void WinScreen::onDestroy() {
    // No completion callback may reach a destroyed screen.
    if (CanvasGroup.getEvenIfDestroying()) engine::tweens().kill(CanvasGroup.getEvenIfDestroying(), false);
}

// --- DebugScreen and its level buttons ------------------------------------------------------------

void DebugScreen::describe(engine::Describe<DebugScreen>& d) {
    d.field("Prefab", &DebugScreen::Prefab).field("Root", &DebugScreen::Root).field("Notice", &DebugScreen::Notice);
}

std::string UnlockNotice(int number) {
    return "Win level " + std::to_string(number - 1) + " to unlock level " + std::to_string(number);
}

// Indexes count from 0, so three wins open indexes 0 to 3. With current index 1 and 3 wins the
// larger is 3: index 3 is open, index 4 is locked.
bool LevelLocked(int index, int currentIndex, int wins) { return index > std::max(currentIndex, wins); }

void DebugScreen::onEnable() {
    const StaticData* data = engine::services().get<StaticData>();
    if (!data || !data->Levels) return;
    const Levels& levels = *data->Levels;
    if (!_built) {
        // Set before the references are checked, so the building is tried once only, even when the
        // prefab or the root is not set.
        _built = true;
        if (!Prefab || !Root) return;
        for (const std::string& name : levels.Scenes) {
            engine::SceneObject& clone = engine::scenes().instantiate(Prefab->object(), Root.get());
            if (auto* button = clone.getComponent<LevelButton>()) {
                button->SceneName(name);
                // A button's position in this list is used below as its level index, so the
                // buttons must be added in the order of Scenes, and the prefab has to carry a
                // LevelButton.
                _buttons.emplace_back(button);
            }
        }
    }
    // The marks follow the saved progress at the moment the list is shown (a win may have moved it).
    if (Notice) Notice->setText("");
    if (levels.Scenes.empty()) return;
    const int current = Helper::LevelIndex(levels, Progress::CurrentLevel());
    const int wins = Progress::Wins();
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        if (LevelButton* button = _buttons[i].get()) {
            const int index = static_cast<int>(i);
            // The number shown is one more than the index, while the lock and the stars are looked
            // up by the index itself.
            button->Look({index + 1, index == current, LevelLocked(index, current, wins), Progress::BestStars(index)});
        }
    }
}

void LevelButton::describe(engine::Describe<LevelButton>& d) {
    d.field("Button", &LevelButton::Button)
        .field("Name", &LevelButton::Name)
        .field("Face", &LevelButton::Face)
        .field("_sceneName", &LevelButton::_sceneName);
}

void LevelButton::Look(const LevelButtonLook& look) {
    // Kept for OnClick, which decides by Locked and names the level by Number.
    _look = look;
    const std::string number = std::to_string(look.Number);
    if (Name) {
        // The number, and under it the best stars won there (a locked level says so instead).
        const std::string head = look.Current ? "\u25B6 " + number : number;
        Name->setText(head + "\n" + (look.Locked ? std::string("locked") : StarsText(look.Stars)));
        Name->setColor(look.Locked ? engine::Color{0.17f, 0.16f, 0.46f, 0.8f} : engine::Color{0.137f, 0.102f, 0.353f, 1.f});
    }
    // The current level on white, the reached ones on gold, the locked ones on a dim lilac.
    if (Face) {
        // Current is tested before Locked, but the looks DebugScreen makes never have both: the
        // current index cannot be greater than the maximum it is part of.
        Face->setColor(look.Current  ? engine::Color{1.f, 1.f, 1.f, 1.f}
                       : look.Locked ? engine::Color{0.49f, 0.47f, 0.7f, 1.f}
                                     : engine::Color{1.f, 0.788f, 0.235f, 1.f});
    }
    // The lip under the face: orange under the current level, a darker lilac under a locked one.
    if (auto* lip = object().getComponent<engine::Image>()) {
        lip->setColor(look.Current  ? engine::Color{1.f, 0.541f, 0.122f, 1.f}
                      : look.Locked ? engine::Color{0.29f, 0.27f, 0.5f, 1.f}
                                    : engine::Color{0.831f, 0.561f, 0.f, 1.f});
    }
}

void LevelButton::SceneName(std::string name) {
    _sceneName = std::move(name);
    if (Name) Name->setText(_sceneName);
}

void LevelButton::onEnable() {
    // onEnable runs on every showing; the 0 test keeps the listener single, so one click does not
    // run OnClick twice.
    if (Button && _listener == 0) _listener = Button->onClick.addListener([this] { OnClick(); });
}

void LevelButton::onDestroy() {
    // The listener captures this, so it must be removed before the component goes, or a later
    // click would call into a destroyed object.
    if (auto* button = Button.getEvenIfDestroying(); button && _listener) button->onClick.removeListener(_listener);
}

void LevelButton::OnClick() {
    if (_look.Locked) {
        if (DebugScreen* list = object().getComponentInParent<DebugScreen>(); list && list->Notice)
            list->Notice->setText(UnlockNotice(_look.Number));
        return;
    }
    const StaticData* data = engine::services().get<StaticData>();
    if (!data || !data->Levels) return;
    const auto& scenes = data->Levels->Scenes;
    const auto it = std::find(scenes.begin(), scenes.end(), _sceneName);
    // The choice is stored first because LoadCurrentLevel is given only the list, not the level.
    // The third scene is stored as 2, a name not in the list as -1.
    Progress::CurrentLevel(it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin()));
    Helper::LoadCurrentLevel(*data->Levels);
}

}  // namespace Quorvik
