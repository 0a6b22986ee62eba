// Every type the scene files can name: the engine's and the game's.
#pragma once

namespace Quorvik::app {
void registerAllTypes();
}
