#include "game/props/DestroyParticles.hpp"

namespace Quorvik {

void DestroyParticles::onEnable() {
    if (_scheduled) return;
    _scheduled = true;
    // The countdown is the object's own routine: switching the effect off before its time keeps it.
    startRoutine(engine::Wait::forSeconds(lifetime), [this] { engine::scenes().destroy(object()); });
}

}  // namespace Quorvik
