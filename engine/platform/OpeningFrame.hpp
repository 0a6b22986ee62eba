// The opening frame: a scene that opens under a cover over the whole screen (a level's fade, nearly
// opaque) is first presented as the cover alone, and drawn in full from the next frame on, so that
// the driver's first use of every 3D pipeline does not hold back the first picture the player sees.
#pragma once

#include "engine/platform/PlayArea.hpp"
#include "engine/ui/UiDrawList.hpp"

namespace engine {

// The least opacity of a cover under which nothing can be told apart.
inline constexpr float kCoverOpacity = 0.95f;

// Whether one plain rect of the UI (no sprite, no rounded corners, no clip) covers the whole play area
// at kCoverOpacity or more.
bool uiCoversPlayArea(const UiDrawList& ui, const PlayArea& area);

}  // namespace engine
