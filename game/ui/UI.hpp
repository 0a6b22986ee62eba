// The root of a level's UI: its five screens, its event dispatcher, and the operations its controls call.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "game/ui/Screen.hpp"

namespace engine {
class EventSystem;
}

namespace Quorvik {

class UI : public engine::Component {
public:
    engine::Ref<Quorvik::MenuScreen> MenuScreen;
    engine::Ref<Quorvik::GameScreen> GameScreen;
    engine::Ref<Quorvik::WinScreen> WinScreen;
    engine::Ref<Quorvik::LoseScreen> LoseScreen;
    engine::Ref<Quorvik::DebugScreen> DebugScreen;
    engine::Ref<engine::EventSystem> EventSystem;

    // Wires every control of the template, hidden screens included, to its operation.
    void awake() override;
    // Exactly one dispatcher handles input: a template's own gives way to one already running.
    void onEnable() override;

    void StartGame();
    void ChangeSkin(int value);
    void ChangePower(float value);
    void LoadNextLevel();
    void LoadLevel(int index);
    void RestartLevel();
    void ShowDebug();
    // Shows the level's plan as a ghost throw (the hint button); throws nothing.
    void Hint();

    static void describe(engine::Describe<UI>& d);
};

// Wires a button's click or a slider's value to one operation of the UI it belongs to
// (the authoring of which control calls which operation). SoundToggle, VibroToggle and SetParams go to
// the SoundVibroToggle on or above the control instead.
class UIAction : public engine::Component {
public:
    // StartGame, ChangeSkin, ChangePower, LoadNextLevel, LoadLevel, RestartLevel, ShowDebug, Hint;
    // SoundToggle, VibroToggle, SetParams
    std::string Operation;
    int Value = 0;          // the argument of ChangeSkin and LoadLevel

    void awake() override;
    void onDestroy() override;
    static void describe(engine::Describe<UIAction>& d);

    // Listens to the button or slider on this object; once. Called when the UI wakes, so that controls
    // on screens still hidden report from the start (a slider set up by code before it is shown).
    void Wire();

private:
    void invoke(float sliderValue);
    int _listener = 0;
    bool _wired = false;
};

}  // namespace Quorvik
