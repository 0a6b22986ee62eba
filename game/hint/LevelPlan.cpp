/*
 * Turns a scene name into its plan asset, parses that as a script and has ReadHintPlan replay it
 * into throws, stopping at the first step that fails.
 */
#include "game/hint/LevelPlan.hpp"

#include "engine/platform/Assets.hpp"
#include "engine/scene/Codecs.hpp"
#include "game/core/StaticData.hpp"
#include "game/script/Script.hpp"

namespace Quorvik {

std::string LevelPlanFile(const std::string& scene) { return "plans/" + scene + ".json"; }

std::optional<HintPlan> LoadLevelPlan(const std::string& scene, float dragThreshold, const StaticData* data,
                                      std::string& error) {
    // Cleared before the first return: an empty error is what tells a level without a plan from a
    // broken one.
    error.clear();
    const std::string file = LevelPlanFile(scene);
    if (!engine::assetExists(file)) return std::nullopt;
    const std::optional<std::string> text = engine::readAsset(file, &error);
    if (!text) {
        error = file + ": " + (error.empty() ? std::string("cannot be read") : error);
        return std::nullopt;
    }
    error.clear();
    const std::optional<Script> script = parseScript(*text, file, error);
    if (!script) return std::nullopt;
    HintPowerRange power;
    // Filled by position, so the order must match HintPowerRange's fields: Start, Min, Max.
    if (data) power = {data->GiveUpPower, data->GiveUpPowerMin, data->GiveUpPowerMax};
    return ReadHintPlan(*script, dragThreshold, power, file, error);
}

}  // namespace Quorvik
