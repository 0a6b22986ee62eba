#include "game/flow/LevelStars.hpp"

#include "engine/platform/Assets.hpp"
#include "engine/scene/Codecs.hpp"
#include "game/core/StaticData.hpp"
#include "game/hint/HintPlan.hpp"
#include "game/script/Script.hpp"

#include <algorithm>

namespace Quorvik {

int LevelStars(int thrown, int par) {
    par = std::max(par, 1);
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
    const std::string file = "plans/" + scene + ".json";
    if (!engine::assetExists(file)) return goal;
    std::string error;
    const std::optional<std::string> text = engine::readAsset(file, &error);
    if (!text) return goal;
    const std::optional<Script> script = parseScript(*text, file, error);
    if (!script) return goal;
    HintPowerRange power;
    if (data) power = {data->GiveUpPower, data->GiveUpPowerMin, data->GiveUpPowerMax};
    constexpr float kDragThreshold = 10.f;  // the UI dispatcher's; only where a press becomes a drag
    const std::optional<HintPlan> plan = ReadHintPlan(*script, kDragThreshold, power, file, error);
    return plan ? static_cast<int>(plan->Throws.size()) : goal;
}

}  // namespace Quorvik
