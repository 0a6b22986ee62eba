// A level's stored plan, the asset plans/<scene>.json, read as the hint shows it: the hint's ghost throws
// and the win's par (the plan's number of balls) come from the same reading.
#pragma once

#include "game/hint/HintPlan.hpp"

#include <optional>
#include <string>

namespace Quorvik {

struct StaticData;

std::string LevelPlanFile(const std::string& scene);

// The plan of `scene`, with the power range of `data` (the defaults without it) and the UI's drag
// threshold. Nothing when the level has no plan (`error` left empty) or when it cannot be read or used
// (`error` names the file and what is wrong).
std::optional<HintPlan> LoadLevelPlan(const std::string& scene, float dragThreshold, const StaticData* data,
                                      std::string& error);

}  // namespace Quorvik
