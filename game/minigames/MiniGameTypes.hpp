// The mini-games' components, known to scene files and clones by these names.
#pragma once

namespace Quorvik {

void registerMiniGameTypes();

}  // namespace Quorvik
