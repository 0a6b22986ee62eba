// The only writer of the game state: applies every requested change, switches the screens and
// reports the level's start and end to the publisher integration.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

// Whole seconds of play for the analytics: the nearest integer, an exact half going to the even one.
int PlayTime(float realNow, float startTime);

class ChangeGameStateSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

    float startTime() const { return _startTime; }

private:
    // Throws std::out_of_range for a state outside BeforePlay..Lose, before anything has changed.
    void apply(GameState state);

    engine::ecs::Filter<engine::ecs::Inc<ChangeGameStateEvent>> _eventFilter{this};
    float _startTime = 0.f;  // real time when play last started
};

}  // namespace Quorvik
