// Registers every component and data asset type of the game with the engine's type registry.
#pragma once

namespace Quorvik {
void registerGameTypes();
}
