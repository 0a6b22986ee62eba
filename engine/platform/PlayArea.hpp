// The part of a window the game plays in. A game made for one screen shape (a phone held upright) keeps
// that shape in any window: the largest rectangle of its aspect ratio, centred, with bars beside it (a
// wide window) or above and below it (a tall one). Everything the game sees as "the screen" (its size,
// the pointer, the UI layout, the camera's aspect) is this rectangle.
#pragma once

#include "engine/math/Math.hpp"

namespace engine {

struct PlayArea {
    int x = 0;  // from the window's bottom-left, in pixels
    int y = 0;
    int width = 0;
    int height = 0;

    // A window position (bottom-left origin) in the play area's own pixels.
    Vector2 toArea(Vector2 windowPoint) const { return {windowPoint.x - float(x), windowPoint.y - float(y)}; }
    bool contains(Vector2 windowPoint) const {
        return windowPoint.x >= float(x) && windowPoint.y >= float(y) && windowPoint.x < float(x + width) &&
               windowPoint.y < float(y + height);
    }
};

// The play area of a window of windowWidth x windowHeight pixels for a game of aspect ratio
// aspect = width / height; aspect <= 0 fills the window.
PlayArea fitPlayArea(int windowWidth, int windowHeight, float aspect);

}  // namespace engine
