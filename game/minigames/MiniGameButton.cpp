/*
 * On awake the component checks its operation name and subscribes to the button on its own object;
 * each click then passes the name to CallMiniGame, and onDestroy unsubscribes.
 */
#include "game/minigames/MiniGameButton.hpp"

#include "engine/platform/Log.hpp"
#include "engine/ui/Ui.hpp"
#include "game/minigames/MiniGameCalls.hpp"

namespace Quorvik {

void MiniGameButton::describe(engine::Describe<MiniGameButton>& d) { d.field("Operation", &MiniGameButton::Operation); }

void MiniGameButton::awake() {
    if (!IsMiniGameCall(Operation)) {
        engine::log("MiniGameButton on \"" + object().name + "\": unknown operation \"" + Operation + "\"");
        // Returning before the subscription leaves _listener at 0, which onDestroy reads as
        // nothing to remove.
        return;
    }
    if (auto* button = object().getComponent<engine::Button>())
        _listener = button->onClick.addListener([this] { CallMiniGame(Operation); });
    else
        engine::log("MiniGameButton on \"" + object().name + "\" has no button to listen to");
}

void MiniGameButton::onDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (auto* button = object().getComponent<engine::Button>(); button && _listener) button->onClick.removeListener(_listener);
}

}  // namespace Quorvik
