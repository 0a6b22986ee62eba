// A rectangle in screen pixels: origin at the bottom-left, y up.
#pragma once

#include "engine/math/Math.hpp"

#include <algorithm>

namespace engine {

struct ScreenRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Left and bottom edges inside, right and top edges outside: neighbouring rects never share a pixel.
    bool contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }

    // The overlap of two rects; an empty rect (zero size) when they do not overlap.
    ScreenRect intersect(const ScreenRect& o) const {
        const float left = std::max(x, o.x), bottom = std::max(y, o.y);
        const float right = std::min(xMax(), o.xMax()), top = std::min(yMax(), o.yMax());
        if (right <= left || top <= bottom) return {left, bottom, 0.f, 0.f};
        return {left, bottom, right - left, top - bottom};
    }

    static ScreenRect fromMinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }

    bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine
