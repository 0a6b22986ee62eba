/*
 * Plays one throw of a level's stored plan as a timed animation of a ghost finger, driven by a
 * single clock that update() advances. Show() picks the throw, resets the state of the last
 * showing and places everything for time zero. Each update() then either slides the finger along
 * the power slider or poses it on the pull and redraws the arc preview. Stop() is the one way out,
 * whether the time ran out or something cut the showing short, and it hides again what was shown.
 */
#include "game/hint/HintGhost.hpp"

#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/scene/Time.hpp"
#include "engine/ui/Ui.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/hint/LevelPlan.hpp"
#include "game/input/ArcPreview.hpp"
#include "game/ui/UI.hpp"

#include <algorithm>
#include <cmath>

namespace Quorvik {
namespace {

constexpr float kDefaultDragThreshold = 10.f;
constexpr float kArcFromPull = 0.5f;  // share of the ghost's pull before its arc is drawn
constexpr float kPi = 3.14159265f;

nlohmann::json Pixels(engine::Vector2 p) { return {p.x, p.y}; }
nlohmann::json Vector(engine::Vector3 v) { return {v.x, v.y, v.z}; }

// Eases in and out with no speed at either end: 0.25 gives 0.156, 0.5 gives 0.5. The clamp lets
// callers pass a time before the start or past the end.
float Smooth(float f) {
    f = std::clamp(f, 0.f, 1.f);
    return f * f * (3.f - 2.f * f);
}

bool InPlay() {
    const RuntimeData* runtime = engine::services().get<RuntimeData>();
    return runtime && runtime->GameState == GameState::Play;
}

bool InLevelList(const std::string& scene) {
    const StaticData* data = engine::services().get<StaticData>();
    return data && data->Levels && data->Levels->PlaceOf(scene).has_value();
}

}  // namespace

int ThrownBalls() {
    int thrown = 0;
    for (const Ball* ball : engine::scenes().findObjectsOfType<Ball>(true))
        if (ball->_playable) ++thrown;
    return thrown;
}

void HintGhost::describe(engine::Describe<HintGhost>& d) {
    d.field("Button", &HintGhost::Button)
        .field("Ghost", &HintGhost::Ghost)
        .field("GhostGroup", &HintGhost::GhostGroup)
        .field("Finger", &HintGhost::Finger)
        .field("PressMark", &HintGhost::PressMark)
        .field("Trail", &HintGhost::Trail)
        .field("Label", &HintGhost::Label)
        .field("Caption", &HintGhost::Caption)
        .field("PowerMark", &HintGhost::PowerMark)
        .field("PowerSlider", &HintGhost::PowerSlider)
        .field("PowerHandle", &HintGhost::PowerHandle)
        .field("PowerTime", &HintGhost::PowerTime, {0.f, 10.f})
        .field("PressTime", &HintGhost::PressTime, {0.f, 10.f})
        .field("DragTime", &HintGhost::DragTime, {0.f, 10.f})
        .field("HoldTime", &HintGhost::HoldTime, {0.f, 30.f})
        .field("FadeTime", &HintGhost::FadeTime, {0.f, 10.f});
}

void HintGhost::LoadPlan() {
    if (_loaded) return;
    // Set before the attempt, so a failed load is not tried again and is logged once.
    _loaded = true;
    const std::string scene = object().scene().name();
    const UI* ui = object().getComponentInParent<UI>();
    // The plan is read with the threshold real drags use, so a pull too short to count as a drag
    // in play is no throw here either.
    const float threshold = ui && ui->EventSystem ? ui->EventSystem->dragThreshold() : kDefaultDragThreshold;
    std::string error;
    _plan = LoadLevelPlan(scene, threshold, engine::services().get<StaticData>(), error);
    // Scenes outside the level list (tests, samples) have no plan to show and need not say so.
    if (!_plan && error.empty() && InLevelList(scene)) error = LevelPlanFile(scene) + ": no plan for the level " + scene;
    if (!_plan) {
        if (!error.empty()) engine::log(error + " (the hint button is hidden)");
        if (Button) Button->setActive(false);
    }
}

void HintGhost::onEnable() {
    LoadPlan();
    if (!_playing) {
        if (Ghost) Ghost->setActive(false);
        if (PowerMark) PowerMark->object().setActive(false);
    }
}

void HintGhost::Show() {
    LoadPlan();
    // A pointer already down would make the next update() cancel the ghost, so it is not started
    // at all.
    if (!_plan || !isActiveAndEnabled() || !InPlay() || engine::input().isPointerDown()) return;
    // Has to come before the resets below: Stop() still needs the old _arcDrawn and _scene to hide
    // the arc of the earlier showing.
    if (_playing) Stop("cancelled");

    _scene = engine::services().get<SceneData>();
    // With 3 throws in the plan, 1 ball thrown gives index 1, and 5 balls stay on index 2.
    _index = HintThrowIndex(static_cast<std::size_t>(ThrownBalls()), _plan->Throws.size());
    const HintThrow& t = _plan->Throws[_index];
    _playing = true;
    _arcDrawn = false;
    _aimedTraced = false;
    _time = 0.f;
    // The click behind this call may still count as a press in this frame; update() ignores a
    // press with this serial, or the ghost could cancel itself.
    _shownFrame = engine::input().frameSerial();

    if (Ghost) Ghost->setActive(true);
    if (GhostGroup) GhostGroup->setAlpha(0.f);
    for (const engine::Ref<engine::SceneObject>& dot : Trail)
        if (dot) dot->setActive(false);
    const std::size_t n = _plan->Throws.size();
    if (Caption) Caption->setText(n > 1 ? "Throw " + std::to_string(_index + 1) + " of " + std::to_string(n) : std::string());
    if (Label) {
        Label->setActive(n > 1);
        // Beside the press ring, on the side with more room (the marks and the HUD are above it).
        const bool right = t.Press.x < kPlanScreenWidth / 2.f;
        if (engine::UiRect* rect = Label->getComponent<engine::UiRect>()) {
            // A press on the left half puts the label's left edge 12 units past the right edge of
            // its parent; a press on the right half mirrors this.
            rect->setAnchors({right ? 1.f : 0.f, 0.5f}, {right ? 1.f : 0.f, 0.5f});
            rect->setPivot({right ? 0.f : 1.f, 0.5f});
            rect->setAnchoredPosition({right ? 12.f : -12.f, 0.f});
        }
    }
    if (PowerMark) {
        // Where the slider's handle sits at the plan's power.
        const float lo = PowerSlider ? PowerSlider->minValue() : 0.f;
        const float hi = PowerSlider ? PowerSlider->maxValue() : 1.f;
        // On a slider from 2 to 10, a power of 4 sits at (4 - 2) / 8 = 0.25. An empty range gives
        // 0 instead of a division by zero.
        const float f = hi > lo ? std::clamp((t.Power - lo) / (hi - lo), 0.f, 1.f) : 0.f;
        PowerMark->setAnchors({f, 0.5f}, {f, 0.5f});
        PowerMark->setAnchoredPosition({0.f, 0.f});
        PowerMark->object().setActive(true);
    }
    Place(HintPoseAt(t, 0.f));
    _powerFirst = false;
    if (PowerSlider && PowerHandle && PowerMark && PowerTime > 0.f) {
        const float range = PowerSlider->maxValue() - PowerSlider->minValue();
        // Half a percent of the range counts as already there: on a slider from 0 to 10, a
        // difference of up to 0.05 skips the slide.
        _powerFirst = std::abs(PowerSlider->value() - t.Power) > 0.005f * range;
    }
    // Comes after Place() because both set the finger's position, and the slide has to start on
    // the handle.
    if (_powerFirst) ShowPowerSlide(0.f);

    if (engine::tracing()) {
        const Aim aim = HintAim(t);
        engine::trace("hint", {{"state", "shown"},
                               {"level", object().scene().name()},
                               {"throw", _index + 1},
                               {"throws", _plan->Throws.size()},
                               {"power", t.Power},
                               {"press", Pixels(t.Press)},
                               {"release", Pixels(t.Release())},
                               {"velocity", Vector(aim.DirectionMultiply)}});
    }
}

void HintGhost::Place(const HintPose& pose) {
    const HintThrow& t = _plan->Throws[_index];
    const engine::Vector2 screen = engine::input().screenSize();
    // Each axis is scaled on its own, so the ghost keeps its relative place on a screen of another
    // shape.
    const auto at = [&](engine::Vector2 plan) {
        const engine::Vector2 p = PlanToScreen(plan, screen);
        return engine::Vector3{p.x, p.y, 0.f};
    };
    if (Finger) Finger->transform().setPosition(at(pose.Finger));
    if (PressMark) PressMark->transform().setPosition(at(t.Press));
    // The dots sit evenly along the whole path and show once the finger has passed them.
    const float length = HintPathLength(t);
    for (std::size_t i = 0; i < Trail.size(); ++i) {
        engine::SceneObject* dot = Trail[i].get();
        if (!dot) continue;
        // Dividing by the count plus one keeps the dots off both ends: 4 dots on a path of 500 sit
        // at 100, 200, 300 and 400.
        const float along = length * static_cast<float>(i + 1) / static_cast<float>(Trail.size() + 1);
        const bool passed = along <= pose.Travelled;
        if (dot->activeSelf() != passed) dot->setActive(passed);
        if (passed) dot->transform().setPosition(at(HintPathPoint(t, along)));
    }
}

void HintGhost::update() {
    if (!_playing) return;
    // A real press takes over at once (one after the click that showed the ghost); so does the end of play.
    const engine::Input& input = engine::input();
    if (input.isPointerDown() || (input.wasPointerPressed() && input.frameSerial() != _shownFrame) || !InPlay()) {
        Stop("cancelled");
        return;
    }
    _time += engine::time().realDeltaTime();
    if (PowerMark) {
        // The scale swings between 0.88 and 1.12, one and a half times a second.
        const float pulse = 1.f + 0.12f * std::sin(_time * 2.f * kPi * 1.5f);
        PowerMark->transform().setLocalScale({pulse, pulse, 1.f});
    }
    // First, when the player's slider is elsewhere, the finger slides the handle over to the plan's
    // power (the slider itself does not move); then the throw.
    float time = _time;
    if (_powerFirst) {
        if (time < PowerTime) {
            ShowPowerSlide(time);
            return;
        }
        // From here on time counts from the start of the press: with a PowerTime of 1.4, a clock
        // of 1.5 becomes 0.1.
        time -= PowerTime;
    }
    // With the default durations the drag ends at 1.6 seconds, the hold at 3.4 and the fade at
    // 3.75.
    const float dragEnd = PressTime + DragTime;
    const float holdEnd = dragEnd + HoldTime;
    const float end = holdEnd + FadeTime;
    if (time >= end) {
        Stop("done");
        return;
    }
    // A DragTime of zero puts the finger at the release as soon as the press is over, without
    // dividing by it.
    const float progress = time < PressTime ? 0.f : DragTime > 0.f ? Smooth((time - PressTime) / DragTime) : 1.f;
    // After a power slide the ghost has already been faded in, so the press does not fade it in
    // again.
    const float fadeIn = _powerFirst || PressTime <= 0.f ? 1.f : time / PressTime;
    const float alpha = time < PressTime ? fadeIn : time < holdEnd ? 1.f : 1.f - (time - holdEnd) / std::max(FadeTime, 1e-6f);
    if (GhostGroup) GhostGroup->setAlpha(alpha);
    // The finger comes down on the press, a little larger first.
    if (Finger) {
        // Shrinks from 1.4 to 1 over the press; halfway through it is 1.2.
        const float s = time < PressTime ? 1.f + 0.4f * (1.f - Smooth(time / std::max(PressTime, 1e-6f))) : 1.f;
        Finger->transform().setLocalScale({s, s, 1.f});
    }

    const HintThrow& t = _plan->Throws[_index];
    // Exactly 1 selects the release branch of HintPoseAt(), which gives the release point and the
    // aim of the whole pull.
    const HintPose pose = HintPoseAt(t, time >= dragEnd ? 1.f : progress);
    Place(pose);
    SceneData* scene = _scene.get();
    const StaticData* data = engine::services().get<StaticData>();
    // The finger and trail are placed by now, so only the arc is skipped, as it is while the
    // finger has not yet reached the first pull point.
    if (!pose.Aim || !scene || !data) return;
    // The arc shows from half the pull on: a barely begun pull drops its marker at the hand's feet,
    // under the power slider and the skin panel, a red ring that says nothing of the throw.
    if (time < dragEnd && progress < kArcFromPull) return;
    const ArcPreviewShown shown = DrawArcPreview(*scene, *data, pose.Aim->DirectionMultiply);
    // Stays set once an arc was drawn, so Stop() hides the preview even if the last call drew
    // nothing.
    _arcDrawn = _arcDrawn || shown.Drawn;
    // Traced once per showing, with the first arc drawn from the full pull; Show() clears the
    // flag.
    if (time >= dragEnd && !_aimedTraced) {
        _aimedTraced = true;
        if (engine::tracing()) {
            nlohmann::json landing = nullptr;
            if (shown.Landing) landing = Vector(shown.Landing->Point);
            engine::trace("hint", {{"state", "aimed"},
                                   {"arc", shown.Drawn},
                                   {"points", shown.Points},
                                   {"landing", landing},
                                   {"onTarget", shown.Landing && shown.Landing->OnTarget}});
        }
    }
}

void HintGhost::ShowPowerSlide(float time) {
    // On the handle, over to the ring, a moment there.
    constexpr float kAppear = 0.3f, kStay = 0.3f;
    // A PowerTime of 1.4 leaves 0.8 seconds for the slide. The floor keeps the divisor positive
    // when PowerTime is 0.6 or less, and the finger then jumps across.
    const float slide = std::max(PowerTime - kAppear - kStay, 1e-6f);
    if (GhostGroup) GhostGroup->setAlpha(std::min(1.f, time / kAppear));
    if (Finger) Finger->transform().setLocalScale({1.f, 1.f, 1.f});
    const auto centre = [](engine::UiRect* rect) {
        const engine::ScreenRect r = rect->worldRect();
        return engine::Vector3{r.x + r.width / 2.f, r.y + r.height / 2.f, 0.f};
    };
    if (Finger && PowerHandle && PowerMark) {
        const engine::Vector3 from = centre(PowerHandle.get()), to = centre(PowerMark.get());
        // During the appearance the argument is negative and Smooth() clamps it to 0, so the
        // finger waits on the handle. With the default PowerTime it is halfway at 0.7 seconds.
        Finger->transform().setPosition(from + (to - from) * Smooth((time - kAppear) / slide));
    }
}

// The state, "done" when the time ran out and "cancelled" otherwise, goes only to the trace; the
// clearing up is the same for both.
void HintGhost::Stop(const char* state) {
    _playing = false;
    if (Ghost) Ghost->setActive(false);
    if (PowerMark) PowerMark->object().setActive(false);
    // The preview goes as a release would take it, unless a real drag has taken it over already.
    const engine::EventSystem* events = engine::EventSystem::current();
    if (_arcDrawn && !(events && events->isDragging()))
        if (SceneData* scene = _scene.get()) HideArcPreview(*scene);
    _arcDrawn = false;
    engine::trace("hint", {{"state", state}});
}

void HintGhost::onDisable() {
    // The showing has to end here, since the arc preview is hidden only by Stop(). The check keeps
    // a disable without a ghost from tracing a cancelled hint.
    if (_playing) Stop("cancelled");
}

}  // namespace Quorvik
