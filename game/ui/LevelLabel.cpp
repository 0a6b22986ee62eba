#include "game/ui/LevelLabel.hpp"

#include "engine/ui/Ui.hpp"
#include "game/core/StaticData.hpp"

#include <algorithm>

namespace Quorvik {

std::string LevelTitle(const Levels& levels, const std::string& scene) {
    const auto it = std::find(levels.Scenes.begin(), levels.Scenes.end(), scene);
    if (it == levels.Scenes.end()) return {};
    return "Level " + std::to_string(it - levels.Scenes.begin() + 1);
}

void LevelLabel::describe(engine::Describe<LevelLabel>& d) { d.field("Text", &LevelLabel::Text); }

void LevelLabel::onEnable() { Show(); }
void LevelLabel::start() { Show(); }

void LevelLabel::Show() {
    const StaticData* data = engine::services().get<StaticData>();
    if (!Text || !data || !data->Levels) return;
    Text->setText(LevelTitle(*data->Levels, object().scene().name()));
}

}  // namespace Quorvik
