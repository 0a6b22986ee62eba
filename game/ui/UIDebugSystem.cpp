/*
 * Supplies the body that the init interface requires; it does nothing.
 */
#include "game/ui/UIDebugSystem.hpp"

#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void UIDebugSystem::init() {}

}  // namespace Quorvik
