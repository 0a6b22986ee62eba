/*
 * Writes the level's title into a text, on enable and again on start, from the scene's place in
 * the level list.
 */
#include "game/ui/LevelLabel.hpp"

#include "engine/ui/Ui.hpp"
#include "game/core/StaticData.hpp"

namespace Quorvik {

std::string LevelTitle(const Levels& levels, const std::string& scene) {
    const std::optional<int> place = levels.PlaceOf(scene);
    // Places count from 0, players from 1: place 2 reads "Level 3".
    return place ? "Level " + std::to_string(*place + 1) : std::string();
}

void LevelLabel::describe(engine::Describe<LevelLabel>& d) { d.field("Text", &LevelLabel::Text); }

void LevelLabel::onEnable() { Show(); }
void LevelLabel::start() { Show(); }

void LevelLabel::Show() {
    const StaticData* data = engine::services().get<StaticData>();
    // With any of these absent the text stays as it was.
    if (!Text || !data || !data->Levels) return;
    Text->setText(LevelTitle(*data->Levels, object().scene().name()));
}

}  // namespace Quorvik
