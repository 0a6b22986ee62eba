/*
 * Stateless helpers for drawing, finding and reporting a match's state. SetLabel and LabelText
 * look for a UI text before a world label, so an object with both is written and read through the
 * same one. FindNamed may return null, which both of them accept, so a scene lacking a label logs
 * it and plays on without it.
 */
#include "game/minigames/MatchLabels.hpp"

#include "engine/platform/Log.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/render/SceneRender.hpp"
#include "engine/ui/Ui.hpp"

#include <cmath>
#include <cstdio>

namespace Quorvik {

void SetLabel(engine::SceneObject* label, std::string text) {
    if (!label) return;
    if (auto* ui = label->getComponent<engine::Text>()) ui->setText(std::move(text));
    else if (auto* world = label->getComponent<engine::TextLabel>()) world->setText(std::move(text));
}

std::string LabelText(const engine::SceneObject* label) {
    if (!label) return {};
    if (auto* ui = label->getComponent<engine::Text>()) return ui->text();
    if (auto* world = label->getComponent<engine::TextLabel>()) return world->text;
    return {};
}

std::string FormatTimeLeft(float seconds) {
    char text[32];
    // Rounded as a fixed one-decimal format rounds; a value that rounds to zero never shows a sign.
    float shown = std::round(seconds * 10.f) / 10.f;
    // Negative zero compares equal to zero, so this assignment drops the sign: -0.04 rounds to -0
    // and prints as "0.0", not "-0.0".
    if (shown == 0.f) shown = 0.f;
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(shown));
    return text;
}

engine::SceneObject* FindNamed(const engine::Component& controller, std::string_view controllerName, std::string_view name) {
    engine::SceneObject* found = controller.object().scene().find(name);
    if (!found)
        engine::log(std::string(controllerName) + ": the scene \"" + controller.object().scene().name() + "\" has no object named \"" +
                    std::string(name) + "\"; it is not a complete mini-game scene");
    return found;
}

const char* MatchStateName(MatchState state) {
    switch (state) {
    case MatchState::StartMenu: return "start menu";
    case MatchState::Playing: return "playing";
    case MatchState::GameOver: return "game over";
    }
    // Reached just for a value outside the enum, so the trace still gets a valid word.
    return "playing";
}

void TraceMatch(std::string_view game, MatchState state, int score) {
    engine::trace("match", {{"game", game}, {"state", MatchStateName(state)}, {"score", score}});
}

}  // namespace Quorvik
