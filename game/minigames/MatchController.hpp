// The 60-second match that the basketball and soccer games share: a start menu, a live score and clock,
// a game-over menu and a best score kept in the stored settings. Each game is a controller on the main
// camera's object that derives from this with itself as `Game` (so each has its own class-wide flags and
// score, which its balls and targets read and write) and gives its ball template, its stored key and its
// name.
#pragma once

#include "engine/platform/Log.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/minigames/MatchLabels.hpp"

#include <optional>
#include <string>

namespace Quorvik {

template <class Game>
class MatchController : public engine::Component {
public:
    static constexpr float kMatchSeconds = 60.f;

    // Shared by the class: a reloaded scene starts from what its controller's start sets.
    static inline bool gameOver = false;
    static inline bool startMenu = false;
    static inline int score = 0;

    engine::Ref<engine::SceneObject> GameOverMenu;
    engine::Ref<engine::SceneObject> StartMenu;
    engine::Ref<engine::SceneObject> Score;
    engine::Ref<engine::SceneObject> BestScore;
    engine::Ref<engine::SceneObject> timeObject;
    float time = kMatchSeconds;
    engine::Ref<engine::Transform> spawnpoint;

    // The stored best of this game.
    static int StoredBest() { return engine::settings().getInt(Game::kBestKey, 0); }

    void start() override {
        engine::time().setTimeScale(1.f);
        score = 0;
        time = kMatchSeconds;

        GameOverMenu = FindNamed(*this, Game::kName, "Game over menu");
        StartMenu = FindNamed(*this, Game::kName, "Start menu");
        Score = FindNamed(*this, Game::kName, "Score");
        BestScore = FindNamed(*this, Game::kName, "Best");
        timeObject = FindNamed(*this, Game::kName, "time left");
        engine::SceneObject* spawn = FindNamed(*this, Game::kName, "spawnpoint");
        spawnpoint = spawn ? &spawn->transform() : nullptr;

        SetLabel(BestScore.get(), "Best: " + std::to_string(StoredBest()));

        if (Score) Score->setActive(false);
        startMenu = true;
        gameOver = false;
        if (StartMenu) StartMenu->setActive(true);
        if (GameOverMenu) GameOverMenu->setActive(false);
        traceIfChanged();
    }

    void update() override {
        if (!gameOver && !startMenu) {
            SetLabel(Score.get(), std::to_string(score));
            SetLabel(timeObject.get(), FormatTimeLeft(time));
            time -= engine::time().deltaTime();
        }
        if (time <= 0.f) {
            gameOver = true;
            if (GameOverMenu) GameOverMenu->setActive(true);
            // Only a strictly better match replaces the best.
            if (StoredBest() < score) engine::settings().setInt(Game::kBestKey, score);
        }
        if (gameOver) {
            SetLabel(Score.get(), "Score: " + std::to_string(score));
            SetLabel(timeObject.get(), "");
        }
    }

    // After the frame's balls, targets and routines had their say, so the trace sees the frame's last word.
    void lateUpdate() override { traceIfChanged(); }

    void startGame() {
        if (StartMenu) StartMenu->setActive(false);
        if (BestScore) BestScore->setActive(false);
        startMenu = false;
        if (Score) Score->setActive(true);
        spawnBall();
    }

    void spawnBall() {
        if (gameOver) return;
        const engine::SceneObject* ball = static_cast<Game*>(this)->BallTemplate();
        if (!ball || !spawnpoint) {
            engine::log(std::string(Game::kName) + ": no ball template or spawn point to throw a ball from");
            return;
        }
        engine::scenes().instantiate(*ball, spawnpoint->position(), spawnpoint->rotation());
    }

    void restartGame() { engine::scenes().requestReload(); }
    void quitGame() { engine::requestQuit(); }

    MatchState State() const {
        if (gameOver) return MatchState::GameOver;
        if (startMenu) return MatchState::StartMenu;
        return MatchState::Playing;
    }

private:
    void traceIfChanged() {
        const MatchState state = State();
        if (_traced && _traced->first == state && _traced->second == score) return;
        _traced = std::make_pair(state, score);
        TraceMatch(Game::kTraceName, state, score);
    }

    std::optional<std::pair<MatchState, int>> _traced;
};

}  // namespace Quorvik
