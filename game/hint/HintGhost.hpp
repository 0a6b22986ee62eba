// The hint: a button on the game screen that shows the level's stored plan as a ghost throw. A ghost
// finger goes down where the plan presses, drags along the plan's pull with a faint trail, and the
// game's own arc preview and landing marker show where that pull lands; a ring on the power slider shows
// the plan's power. Nothing is thrown and nothing of the player's is changed: no ball, counter, aim,
// power or setting. A real press ends the ghost at once.
//
// The plan is the asset plans/<scene>.json, read when the game screen first shows; a level without one
// (or with a broken one) hides the button and says why in one log line.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "game/hint/HintPlan.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Slider;
class Text;
class UiRect;
class CanvasGroup;
}  // namespace engine

namespace Quorvik {

class SceneData;

class HintGhost : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Button;     // the hint's button panel: hidden without a plan
    engine::Ref<engine::SceneObject> Ghost;      // holds what the ghost draws; shown while it plays
    engine::Ref<engine::CanvasGroup> GhostGroup; // fades the ghost in and out
    engine::Ref<engine::SceneObject> Finger;     // the ghost fingertip
    engine::Ref<engine::SceneObject> PressMark;  // where the finger went down
    std::vector<engine::Ref<engine::SceneObject>> Trail;  // dots along the path, shown as the finger passes
    engine::Ref<engine::SceneObject> Label;      // beside the press ring, for plans of several throws:
    engine::Ref<engine::Text> Caption;           // "Throw 2 of 3"
    engine::Ref<engine::UiRect> PowerMark;       // on the power slider's handle area, at the plan's power
    engine::Ref<engine::Slider> PowerSlider;     // read only: its range places the power mark
    engine::Ref<engine::UiRect> PowerHandle;     // the slider's handle, where the finger starts to show the power

    // Real seconds of the ghost's parts: the finger sliding the power over (only when the player's slider
    // is elsewhere), going down on the press, the drag, the arc held, the fade.
    float PowerTime = 1.4f;
    float PressTime = 0.4f;
    float DragTime = 1.2f;
    float HoldTime = 1.8f;
    float FadeTime = 0.35f;

    void onEnable() override;
    void update() override;
    void onDisable() override;

    // Plays the ghost of the throw the player is at (the plan's next throw after the balls thrown so
    // far, its last once past the end), from the start. Only during play with the pointer up.
    void Show();
    bool HasPlan() const { return _plan.has_value(); }
    bool Playing() const { return _playing; }
    // The plan's index of the throw shown (or last shown).
    std::size_t ShownThrow() const { return _index; }

    static void describe(engine::Describe<HintGhost>& d);

private:
    void LoadPlan();
    void Place(const HintPose& pose);
    void ShowPowerSlide(float time);
    void Stop(const char* state);

    bool _loaded = false;
    std::optional<HintPlan> _plan;
    bool _playing = false;
    bool _arcDrawn = false;
    bool _aimedTraced = false;
    bool _powerFirst = false;
    float _time = 0.f;
    std::size_t _index = 0;
    std::uint64_t _shownFrame = 0;  // the input frame of the click that showed it
    engine::Ref<SceneData> _scene;
};

// The balls thrown so far in the loaded level: every ball that left the hand stays in the scene (a
// removed one inactive) until the level unloads; the ball shown in the hand is not one of them.
int ThrownBalls();

}  // namespace Quorvik
