/*
 * Turns button clicks and slider changes into game operations, chosen by the name stored on each
 * control. When the UI wakes it wires the UIAction components below it; a control's event then
 * reaches invoke, which looks up the parents for the SoundVibroToggle or the UI and calls the
 * matching method. Starting, skin and power become event components on new entities in the world,
 * while level changes go straight to Helper. A request that needs the world or the level list is
 * dropped without a message when that is absent.
 */
#include "game/ui/UI.hpp"

#include "engine/ecs/Ecs.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/Components.hpp"
#include "game/core/Helper.hpp"
#include "game/core/StaticData.hpp"
#include "game/hint/HintGhost.hpp"
#include "game/ui/SoundVibroToggle.hpp"

namespace Quorvik {
namespace {
// The operations read the world and the tuning data from the service registry at the moment of the call.
engine::ecs::World* world() {
    auto* w = engine::services().get<engine::ecs::World>();
    // A destroyed world may still be registered; it counts as none, so callers have one pointer to
    // test.
    return w && !w->isDestroyed() ? w : nullptr;
}
}  // namespace

void UI::describe(engine::Describe<UI>& d) {
    d.field("MenuScreen", &UI::MenuScreen)
        .field("GameScreen", &UI::GameScreen)
        .field("WinScreen", &UI::WinScreen)
        .field("LoseScreen", &UI::LoseScreen)
        .field("DebugScreen", &UI::DebugScreen)
        .field("EventSystem", &UI::EventSystem);
}

void UI::awake() {
    for (UIAction* action : object().getComponentsInChildren<UIAction>(true)) action->Wire();
}

void UI::onEnable() {
    engine::EventSystem* running = engine::EventSystem::current();
    // Only the template's own dispatcher is ever switched off, and not when it is itself the
    // running one.
    if (running && EventSystem && running != EventSystem.get()) EventSystem->setEnabled(false);
}

void UI::StartGame() {
    // Attaching the event to a new entity is the whole request; it carries no value to fill in.
    if (auto* w = world()) w->newEntity().get<StartGameEvent>();
}

void UI::ChangeSkin(int value) {
    if (auto* w = world()) w->newEntity().get<ChangeSkinEvent>().Value = value;
}

void UI::ChangePower(float value) {
    if (auto* w = world()) w->newEntity().get<ChangePowerEvent>().Value = value;
}

void UI::LoadNextLevel() {
    // Asks for the current level: nothing here moves the saved index on, so that must have
    // happened before the call.
    if (auto* data = engine::services().get<StaticData>(); data && data->Levels) Helper::LoadCurrentLevel(*data->Levels);
}

void UI::LoadLevel(int index) {
    if (auto* data = engine::services().get<StaticData>(); data && data->Levels) Helper::LoadLevel(*data->Levels, index);
}

void UI::RestartLevel() { Helper::RestartLevel(); }

void UI::ShowDebug() {
    // Switching the object on also runs DebugScreen::onEnable, which refreshes the marks on the
    // level buttons.
    if (DebugScreen) DebugScreen->object().setActive(!DebugScreen->object().activeSelf());
}

void UI::Hint() {
    // The search includes inactive objects, so a ghost that is still hidden is found.
    if (HintGhost* ghost = object().getComponentInChildren<HintGhost>(true)) ghost->Show();
}

// --- UIAction -----------------------------------------------------------------------------------

void UIAction::describe(engine::Describe<UIAction>& d) { d.field("Operation", &UIAction::Operation).field("Value", &UIAction::Value); }

// Covers controls that the UI did not wire when it woke, such as one created later; for the others
// the call does nothing.
void UIAction::awake() { Wire(); }

void UIAction::Wire() {
    if (_wired) return;
    // Set before the search for a control, so an object with neither kind is logged once and not
    // again at its own awake.
    _wired = true;
    if (auto* button = object().getComponent<engine::Button>()) {
        // A click has no number of its own, so 0 is passed. Only ChangePower uses it; ChangeSkin
        // and LoadLevel take the authored Value.
        _listener = button->onClick.addListener([this] { invoke(0.f); });
    } else if (auto* slider = object().getComponent<engine::Slider>()) {
        _listener = slider->onValueChanged.addListener([this](float v) { invoke(v); });
    } else {
        engine::log("UIAction on \"" + object().name + "\" has no button or slider to listen to");
    }
}

void UIAction::onDestroy() {
    if (!_wired) return;
    // Looks for the button before the slider, as Wire does, so the listener number goes back to
    // the control that issued it.
    if (auto* button = object().getComponent<engine::Button>()) button->onClick.removeListener(_listener);
    else if (auto* slider = object().getComponent<engine::Slider>()) slider->onValueChanged.removeListener(_listener);
}

void UIAction::invoke(float sliderValue) {
    // The sound and vibration switches belong to the toggle panel above the button, not to the UI.
    if (Operation == "SoundToggle" || Operation == "VibroToggle" || Operation == "SetParams") {
        SoundVibroToggle* toggle = object().getComponentInParent<SoundVibroToggle>();
        if (!toggle) {
            engine::log("UIAction on \"" + object().name + "\": " + Operation + " needs a SoundVibroToggle on it or above it");
            return;
        }
        if (Operation == "SoundToggle") toggle->SoundToggle();
        else if (Operation == "VibroToggle") toggle->VibroToggle();
        else toggle->SetParams();
        return;
    }
    UI* ui = object().getComponentInParent<UI>();
    // A control outside any UI does nothing when used, and unlike a missing toggle panel this is
    // not logged.
    if (!ui) return;
    if (Operation == "StartGame") ui->StartGame();
    else if (Operation == "ChangeSkin") ui->ChangeSkin(Value);
    else if (Operation == "ChangePower") ui->ChangePower(sliderValue);
    else if (Operation == "LoadNextLevel") ui->LoadNextLevel();
    else if (Operation == "LoadLevel") ui->LoadLevel(Value);
    else if (Operation == "RestartLevel") ui->RestartLevel();
    else if (Operation == "ShowDebug") ui->ShowDebug();
    else if (Operation == "Hint") ui->Hint();
    else engine::log("UIAction on \"" + object().name + "\": unknown operation \"" + Operation + "\"");
}

}  // namespace Quorvik
