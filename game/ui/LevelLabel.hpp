// A text that names the level being played as the player counts it ("Level 3": its place in the level
// list), on the menu and the HUD. A scene outside the list (a test scene) leaves the label empty.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <string>

namespace engine {
class Text;
}

namespace Quorvik {

struct Levels;

// "Level 3" for the third scene of the list; empty when the scene is not in it.
std::string LevelTitle(const Levels& levels, const std::string& scene);

class LevelLabel : public engine::Component {
public:
    engine::Ref<engine::Text> Text;

    void onEnable() override;
    void start() override;  // the level's data is published after the UI is cloned
    static void describe(engine::Describe<LevelLabel>& d);

private:
    void Show();
};

}  // namespace Quorvik
