/*
 * Subscribes to the button on its own object in awake, opens the named scene on each click, and
 * unsubscribes in onDestroy.
 */
#include "game/minigames/MiniGameLink.hpp"

#include "engine/platform/Log.hpp"
#include "engine/ui/Ui.hpp"
#include "game/minigames/MiniGameNavigation.hpp"

namespace Quorvik {

void MiniGameLink::describe(engine::Describe<MiniGameLink>& d) { d.field("Scene", &MiniGameLink::Scene); }

void MiniGameLink::awake() {
    if (auto* button = object().getComponent<engine::Button>())
        _listener = button->onClick.addListener([this] { OpenMiniGame(Scene); });
    else
        engine::log("MiniGameLink on \"" + object().name + "\" has no button to listen to");
}

void MiniGameLink::onDestroy() {
    // A _listener of 0 means awake found no button, so there is nothing to remove.
    if (auto* button = object().getComponent<engine::Button>(); button && _listener) button->onClick.removeListener(_listener);
}

}  // namespace Quorvik
