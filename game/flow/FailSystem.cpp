/*
 * Turns fail events into red images and a count in Runtime, and raises LoseEvent once the count
 * reaches the limit.
 */
#include "game/flow/FailSystem.hpp"

#include "engine/platform/Log.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void FailSystem::run() {
    if (Runtime->GameState != GameState::Play) return;
    const float now = engine::time().time();
    for ([[maybe_unused]] engine::ecs::Entity fail : _filter.iterate()) {
        // A fail inside the cooldown is lost: the event lives one frame.
        if (!(_time < now)) continue;
        const int n = Runtime->FailsCount;
        engine::Image* image = nullptr;
        if (UI && UI->GameScreen && n >= 0 && static_cast<size_t>(n) < UI->GameScreen->Fails.size())
            image = UI->GameScreen->Fails[static_cast<size_t>(n)].get();
        // Without its image the fail is not counted.
        if (_max > static_cast<float>(n) && image) {
            image->setColor(engine::Color{1.f, 0.f, 0.f, 1.f});
            Runtime->FailsCount = n + 1;
            // Since now is fixed for the whole run, this also turns away the other fails of the
            // same run.
            _time = now + _cooldown;
        }
    }
    // Tested outside the loop, so each run in Play with the count at 3 creates a LoseEvent, even
    // without a new fail.
    if (_max <= static_cast<float>(Runtime->FailsCount)) {
        engine::debug("LoseEvent");
        World->newEntity().get<LoseEvent>();
    }
}

}  // namespace Quorvik
