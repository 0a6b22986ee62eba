// The stars of a win: how the balls it took compare with the level's par, the number of balls its
// stored plan throws (the level bot's winning play), or the level's goal when it has no plan.
#pragma once

#include <string>

namespace Quorvik {

struct StaticData;

// 3 within the par, 2 within twice the par, 1 otherwise (a par below 1 counts as 1).
int LevelStars(int thrown, int par);

// The line the win screen shows for those stars: "Perfect!", "Well done", "Level complete".
const char* StarsLine(int stars);
// The stars as the win screen and the level list draw them: "★ ★ ☆" for 2.
std::string StarsText(int stars);

// The balls of the plan in plans/<scene>.json, or `goal` when the level has none or it cannot be read
// (the hint says why in the log).
int LevelPar(const std::string& scene, int goal, const StaticData* data);

}  // namespace Quorvik
