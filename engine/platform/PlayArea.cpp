#include "engine/platform/PlayArea.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

PlayArea fitPlayArea(int windowWidth, int windowHeight, float aspect) {
    PlayArea area{0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
    if (aspect <= 0.f || windowWidth <= 0 || windowHeight <= 0) return area;
    const float windowAspect = float(windowWidth) / float(windowHeight);
    // Within a pixel of the shape already: no bars (a rounding of the window's size is no reason for them).
    if (std::abs(windowAspect - aspect) * float(windowHeight) < 1.f) return area;
    if (windowAspect > aspect) {
        area.width = std::max(1, int(std::lround(float(windowHeight) * aspect)));
        area.x = (windowWidth - area.width) / 2;
    } else {
        area.height = std::max(1, int(std::lround(float(windowWidth) / aspect)));
        area.y = (windowHeight - area.height) / 2;
    }
    return area;
}

}  // namespace engine
