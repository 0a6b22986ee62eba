// The mutable state of the level being played; a new one is made at every level start.
#pragma once

#include "engine/math/Math.hpp"
#include "game/core/Enums.hpp"

#include <nlohmann/json.hpp>

namespace Quorvik {

struct RuntimeData {
    Quorvik::GameState GameState = Quorvik::GameState::BeforePlay;
    int FailsCount = 0;
    int ChairCount = 0;
    int Hoop = 0;
    engine::Vector2 StartMousePosition{0.f};
    engine::Vector2 CurrentMousePosition{0.f};
    engine::Vector3 Direction{0.f};
    engine::Vector3 DirectionMultiply{0.f};
    float Power = 0.f;
    bool ShowBallEffect = true;
    int Stars = 0;  // set by the win: 1 to 3
};

// No behaviour makes or reads it; saved progress lives in the stored settings.
struct SavableData {
    int LevelProgress = 0;
};

}  // namespace Quorvik

namespace Quorvik {
// Every field by its name, for the trace's last line.
nlohmann::json toJson(const RuntimeData& runtime);
}  // namespace Quorvik
