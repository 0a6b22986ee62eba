/*
 * Turns the state of a level into JSON: the game state by its name, vectors as plain number
 * arrays, the other fields as they are.
 */
#include "game/core/RuntimeData.hpp"

namespace Quorvik {

const char* toString(GameState state) {
    switch (state) {
        case GameState::BeforePlay: return "BeforePlay";
        case GameState::Play: return "Play";
        case GameState::Win: return "Win";
        case GameState::Lose: return "Lose";
    }
    // Reached only by a value outside the four states. Without a default case, compilers that
    // check enum switches can warn about a state added later.
    return "?";
}

nlohmann::json toJson(const RuntimeData& r) {
    auto v2 = [](engine::Vector2 v) { return nlohmann::json::array({v.x, v.y}); };
    auto v3 = [](engine::Vector3 v) { return nlohmann::json::array({v.x, v.y, v.z}); };
    return {{"GameState", toString(r.GameState)},
            {"FailsCount", r.FailsCount},
            {"ChairCount", r.ChairCount},
            {"Hoop", r.Hoop},
            {"StartMousePosition", v2(r.StartMousePosition)},
            {"CurrentMousePosition", v2(r.CurrentMousePosition)},
            {"Direction", v3(r.Direction)},
            {"DirectionMultiply", v3(r.DirectionMultiply)},
            {"Power", r.Power},
            {"ShowBallEffect", r.ShowBallEffect}};
}

}  // namespace Quorvik
