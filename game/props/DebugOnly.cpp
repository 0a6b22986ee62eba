/*
 * Deactivates its own object on awake unless this is a development build.
 */
#include "game/props/DebugOnly.hpp"

#include "engine/platform/Platform.hpp"

namespace Quorvik {

void DebugOnly::awake() {
    if (!engine::isDevelopmentBuild()) object().setActive(false);
}

}  // namespace Quorvik
