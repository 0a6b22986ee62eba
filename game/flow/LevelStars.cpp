/*
 * Turns the number of balls thrown into one to three stars and into the words and glyphs for them,
 * with the par read from the level's stored plan.
 */
#include "game/flow/LevelStars.hpp"

#include "game/hint/LevelPlan.hpp"

#include <algorithm>

namespace Quorvik {

int LevelStars(int thrown, int par) {
    par = std::max(par, 1);
    // With a par of 2, up to 2 balls give 3 stars, 3 or 4 give 2, and 5 or more give 1.
    if (thrown <= par) return 3;
    if (thrown <= 2 * par) return 2;
    return 1;
}

const char* StarsLine(int stars) {
    if (stars >= 3) return "Perfect!";
    if (stars == 2) return "Well done";
    return "Level complete";
}

std::string StarsText(int stars) {
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) text += " ";
        text += i < stars ? "\u2605" : "\u2606";
    }
    return text;
}

int LevelPar(const std::string& scene, int goal, const StaticData* data) {
    constexpr float kDragThreshold = 10.f;  // the UI dispatcher's; only where a press becomes a drag
    std::string error;
    const std::optional<HintPlan> plan = LoadLevelPlan(scene, kDragThreshold, data, error);
    return plan ? static_cast<int>(plan->Throws.size()) : goal;
}

}  // namespace Quorvik
