/*
 * Builds one list of four-vertex quads and, beside it, a list of batches, each covering a
 * consecutive run of quads with one clip and at most one texture. The shape builders fill an
 * OverlayQuad and pass it to addQuad, which assigns a batch before storing the vertices. The
 * vertex, texture and clip lists run in step by quad number, so they must change together. To
 * reorder, quads are added between beginItem and endItem and sortItems runs after them, rebuilding
 * vertices and batches in the new order.
 */
#include "engine/render/OverlayBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::render_detail {

namespace {

bool sameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::uint8_t toByte(float v) { return std::uint8_t(std::lround(clamp01(v) * 255.f)); }

}  // namespace

std::array<std::uint8_t, 4> packColor(Color color, float alpha) {
    return {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a * alpha)};
}

// The sorting, glyph and ribbon scratch lists are left alone, since their users reset them before
// filling them.
void OverlayBuilder::clear() {
    vertices_.clear();
    batches_.clear();
    quadTexture_.clear();
    quadClip_.clear();
    clips_.clear();
    items_.clear();
    inItem_ = false;
}

void OverlayBuilder::batchQuad(std::uint32_t quad, std::uint32_t textureKey, int clip) {
    // A quad joins the last batch when its clip matches and the textures agree (untextured quads agree
    // with anything).
    OverlayBatch* batch = batches_.empty() ? nullptr : &batches_.back();
    // Clips are compared by rectangle, not by index, so equal rectangles stored twice in clips_
    // can still share a batch. A negative index means unclipped and matches only an unclipped
    // batch.
    const bool sameClip = batch != nullptr && (clip < 0 ? !batch->clipped
                                                        : batch->clipped && sameRect(batch->clip, clips_[std::size_t(clip)]));
    const bool fits = sameClip && (textureKey == kNoTexture || batch->textureKey == kNoTexture || batch->textureKey == textureKey);
    if (!fits) {
        OverlayBatch next;
        next.firstQuad = quad;
        next.clipped = clip >= 0;
        if (clip >= 0) next.clip = clips_[std::size_t(clip)];
        batches_.push_back(next);
        batch = &batches_.back();
    }
    // A batch opened by an untextured quad takes the first real texture that joins it. With one
    // clip, the keys none, A, none, B give two batches: three quads under A, then one under B.
    if (batch->textureKey == kNoTexture) batch->textureKey = textureKey;
    ++batch->quadCount;
}

void OverlayBuilder::addQuad(const OverlayQuad& quad, const PixelRect* clip) {
    int clipIndex = -1;
    if (clip != nullptr) {
        // Only the last stored clip is checked for reuse, so a run of quads under one clip shares
        // an index, while the sequence A, B, A stores three entries.
        if (clips_.empty() || !sameRect(clips_.back(), *clip)) clips_.push_back(*clip);
        clipIndex = int(clips_.size()) - 1;
    }
    // This must run before the vertices are pushed, because quadCount() is derived from them and
    // here still equals the new quad's own number.
    batchQuad(quadCount(), quad.textureKey, clipIndex);
    quadTexture_.push_back(quad.textureKey);
    quadClip_.push_back(clipIndex);

    const auto color = packColor(quad.color);
    for (std::size_t k = 0; k < 4; ++k) {
        OverlayVertex v{};
        // The corner colours are read during this call, so the array behind the pointer need not
        // outlive it.
        const auto cornerColor = quad.cornerColors != nullptr ? packColor((*quad.cornerColors)[k]) : color;
        v.position[0] = quad.corners[k].x;
        v.position[1] = quad.corners[k].y;
        v.position[2] = quad.corners[k].z;
        v.uv[0] = quad.uvs[k].x;
        v.uv[1] = quad.uvs[k].y;
        std::copy(cornerColor.begin(), cornerColor.end(), v.color);
        for (int c = 0; c < 4; ++c) v.shape[c] = quad.shapes[k][c];
        v.params[0] = quad.radius;
        v.params[1] = float(int(quad.mode));
        v.params[2] = quad.textured ? 1.f : 0.f;
        v.params[3] = 0.f;
        vertices_.push_back(v);
    }
}

void OverlayBuilder::beginItem() {
    // Items do not nest: starting a new one closes the one still open.
    if (inItem_) endItem();
    Item item;
    item.firstQuad = quadCount();
    items_.push_back(item);
    inItem_ = true;
}

void OverlayBuilder::endItem() {
    if (!inItem_) return;
    inItem_ = false;
    Item& item = items_.back();
    item.quadCount = quadCount() - item.firstQuad;
    // An item that received no quads is dropped, so that the code below and sortItems can rely on
    // a valid first quad and real bounds.
    if (item.quadCount == 0) {
        items_.pop_back();
        return;
    }
    item.x0 = item.y0 = std::numeric_limits<float>::max();
    item.x1 = item.y1 = std::numeric_limits<float>::lowest();
    item.clip = quadClip_[item.firstQuad];
    for (std::uint32_t q = item.firstQuad; q < item.firstQuad + item.quadCount; ++q) {
        const std::uint32_t key = quadTexture_[q];
        // Untextured quads do not count as a difference, since they fit any batch. The item keeps
        // the last real key it meets, and a second, different key marks it as mixed.
        if (key != kNoTexture && item.textureKey != kNoTexture && key != item.textureKey) item.mixed = true;
        if (key != kNoTexture) item.textureKey = key;
        if (quadClip_[q] != item.clip) item.mixed = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const OverlayVertex& v = vertices_[std::size_t(q) * 4 + k];
            item.x0 = std::min(item.x0, v.position[0]);
            item.x1 = std::max(item.x1, v.position[0]);
            item.y0 = std::min(item.y0, v.position[1]);
            item.y1 = std::max(item.y1, v.position[1]);
        }
    }
    // Nothing shows outside the clip (the scissor takes whole pixels round it).
    if (item.clip >= 0 && !item.mixed) {
        // Tighter bounds mean fewer overlaps and so more freedom to reorder. A clip from x 10.4
        // with width 20 limits the item to 10 through 31. Mixed items keep their full bounds,
        // because their quads may have different clips.
        const PixelRect& c = clips_[std::size_t(item.clip)];
        item.x0 = std::max(item.x0, std::floor(c.x));
        item.y0 = std::max(item.y0, std::floor(c.y));
        item.x1 = std::min(item.x1, std::ceil(c.x + c.width));
        item.y1 = std::min(item.y1, std::ceil(c.y + c.height));
    }
}

void OverlayBuilder::sortItems() {
    if (inItem_) endItem();
    std::uint32_t covered = 0;
    for (const Item& item : items_) covered += item.quadCount;
    // Sorting rebuilds the list from the items alone, so a quad belonging to none would be lost;
    // the totals must match before anything moves.
    if (items_.size() < 2 || covered != quadCount()) return;  // quads outside items keep the list order

    // An item draws after every earlier item it overlaps: in a later layer, or in the same one when
    // both would share a batch (same texture and clip), where the list order holds. Edges that touch
    // count as overlapping.
    auto compatible = [](const Item& a, const Item& b) {
        // Clips are compared by index here. Equal rectangles under different indices count as
        // incompatible, which may cost a layer but keeps the drawing order right.
        return !a.mixed && !b.mixed && a.textureKey == b.textureKey && a.clip == b.clip;
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        item.layer = 0;
        // Every earlier item is tested, so the cost grows with the square of the item count. Say A
        // and C use one texture, B another, and only B overlaps A: the layers are 0, 1, 0, the
        // order becomes A, C, B, and two batches replace three.
        for (std::size_t j = 0; j < i; ++j) {
            const Item& before = items_[j];
            if (item.x0 > before.x1 || before.x0 > item.x1 || item.y0 > before.y1 || before.y0 > item.y1) continue;
            item.layer = std::max(item.layer, before.layer + (compatible(item, before) ? 0u : 1u));
        }
    }
    // Layer by layer; inside one, by clip and texture (untextured first, so they join the first
    // textured batch), then in list order.
    itemOrder_.resize(items_.size());
    for (std::uint32_t i = 0; i < itemOrder_.size(); ++i) itemOrder_[i] = i;
    // The sort has to be stable: overlapping compatible items can share a layer, and as all their
    // keys are equal, only their list order keeps the later one on top. Mixed items go last in a
    // layer so they do not split the runs of the others.
    std::stable_sort(itemOrder_.begin(), itemOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Item& ia = items_[a];
        const Item& ib = items_[b];
        if (ia.layer != ib.layer) return ia.layer < ib.layer;
        if (ia.mixed != ib.mixed) return ib.mixed;
        if (ia.clip != ib.clip) return ia.clip < ib.clip;
        return ia.textureKey < ib.textureKey;
    });
    sorted_.clear();
    sortedTexture_.clear();
    sortedClip_.clear();
    // The batches are rebuilt for the new quad numbers, but clips_ must stay, because the moved
    // quads still refer to it by index.
    batches_.clear();
    for (std::uint32_t index : itemOrder_) {
        const Item& item = items_[index];
        for (std::uint32_t q = item.firstQuad; q < item.firstQuad + item.quadCount; ++q) {
            batchQuad(std::uint32_t(sortedTexture_.size()), quadTexture_[q], quadClip_[q]);
            sortedTexture_.push_back(quadTexture_[q]);
            sortedClip_.push_back(quadClip_[q]);
            const auto first = vertices_.begin() + std::ptrdiff_t(q) * 4;
            sorted_.insert(sorted_.end(), first, first + 4);
        }
    }
    // Swapping leaves the old buffers in the scratch members, so their memory serves the next
    // sort.
    vertices_.swap(sorted_);
    quadTexture_.swap(sortedTexture_);
    quadClip_.swap(sortedClip_);
    items_.clear();  // their quads have moved
}

void OverlayBuilder::addRibbon(std::span<const Vector3> points, float width, Color color, Vector3 cameraPosition) {
    if (points.size() < 2 || width <= 0.f) return;
    const float half = 0.5f * width;
    // Each point's side vector: across the local direction of the line and the view ray.
    sides_.assign(points.size(), Vector3{0.f});
    Vector3 lastSide{0.f};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 before = points[i == 0 ? 0 : i - 1];
        const Vector3 after = points[std::min(i + 1, points.size() - 1)];
        // The neighbours on both sides give the direction at an inner point, and an end point uses
        // its single segment. The cross product is perpendicular to both line and view ray, which
        // turns the ribbon's flat side to the camera.
        Vector3 side = glm::cross(after - before, cameraPosition - points[i]);
        const float length = glm::length(side);
        // The cross product vanishes where the line runs straight at the camera or the neighbours
        // coincide. Reusing the previous side avoids a division by zero; at the first point that
        // side is zero, so the ribbon starts with no width.
        side = length > 1e-8f ? side / length : lastSide;
        lastSide = side;
        sides_[i] = side * half;
    }
    OverlayQuad quad;
    quad.color = color;
    quad.mode = OverlayMode::RoundedRect;  // for the anti-aliased long edges
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // Segments shorter than about a millionth of a unit are skipped, as they have no usable
        // area.
        if (glm::dot(points[i + 1] - points[i], points[i + 1] - points[i]) < 1e-12f) continue;
        quad.corners = {points[i] - sides_[i], points[i] + sides_[i], points[i + 1] + sides_[i + 1],
                        points[i + 1] - sides_[i + 1]};
        // The huge half width puts the short ends far from any shape edge, so only the long edges
        // at plus and minus half are softened and neighbouring segments meet without a faded seam.
        const float big = 1e6f;
        quad.shapes = {glm::vec4{0.f, -half, big, half}, glm::vec4{0.f, half, big, half},
                       glm::vec4{0.f, half, big, half}, glm::vec4{0.f, -half, big, half}};
        addQuad(quad);
    }
}

void OverlayBuilder::addBillboard(const Billboard& b, Vector3 right, Vector3 up) {
    const float angle = b.angle * kDegToRad;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float half = 0.5f * b.size;
    float halfHeight = half;
    OverlayQuad quad;
    quad.color = b.color;
    if (b.shape == BillboardShape::Square) {
        // Confetti: a turning square whose height breathes with its spin, like paper tumbling.
        halfHeight = half * (0.25f + 0.75f * std::abs(std::cos(angle * 1.7f)));
        // The height varies between a quarter of the full size and all of it, so the corner radius
        // follows the shorter half side.
        quad.mode = OverlayMode::RoundedRect;
        quad.radius = 0.15f * std::min(half, halfHeight);
    } else {
        quad.mode = OverlayMode::SoftRound;
    }
    // The camera axes are turned by the angle within their own plane, so the sprite spins but
    // keeps facing the camera.
    const Vector3 r = (right * c + up * s) * half;
    const Vector3 u = (up * c - right * s) * halfHeight;
    quad.corners = {b.position - r - u, b.position + r - u, b.position + r + u, b.position - r + u};
    if (b.shape == BillboardShape::Square) {
        quad.shapes = {glm::vec4{-half, -halfHeight, half, halfHeight}, glm::vec4{half, -halfHeight, half, halfHeight},
                       glm::vec4{half, halfHeight, half, halfHeight}, glm::vec4{-half, halfHeight, half, halfHeight}};
    } else {
        // Round sprites use coordinates from -1 to 1 whatever their size, unlike squares, whose
        // shape is in world units.
        quad.shapes = {glm::vec4{-1.f, -1.f, 1.f, 1.f}, glm::vec4{1.f, -1.f, 1.f, 1.f}, glm::vec4{1.f, 1.f, 1.f, 1.f},
                       glm::vec4{-1.f, 1.f, 1.f, 1.f}};
    }
    addQuad(quad);
}

void OverlayBuilder::addText(Font& font, std::string_view text, float size, HorizontalAlign align, Color color,
                             const Matrix4& transform, FontWeight weight, const PixelRect* clip) {
    glyphs_.clear();
    font.layout(text, size, align, glyphs_);
    OverlayQuad quad;
    quad.color = color;
    quad.mode = OverlayMode::Text;
    quad.textureKey = kAtlasKey;
    const float column = float(atlasColumn(weight));
    for (const Font::GlyphQuad& g : glyphs_) {
        const auto at = [&](float x, float y) { return Vector3(transform * glm::vec4(x, y, 0.f, 1.f)); };
        quad.corners = {at(g.x0, g.y0), at(g.x1, g.y0), at(g.x1, g.y1), at(g.x0, g.y1)};
        // Glyph coordinates cover one weight's atlas, so they are halved and shifted into its
        // half: a u of 0.5 becomes 0.25 for regular and 0.75 for bold.
        const float u0 = (g.u0 + column) * 0.5f;
        const float u1 = (g.u1 + column) * 0.5f;
        quad.uvs = {Vector2{u0, g.v0}, Vector2{u1, g.v0}, Vector2{u1, g.v1}, Vector2{u0, g.v1}};
        addQuad(quad, clip);
    }
}

void OverlayBuilder::addUiRect(const UiDraw& item) {
    const PixelRect& r = item.rect;
    // Empty rectangles draw nothing, and they would also divide by zero in the texture coordinates
    // below.
    if (r.width <= 0.f || r.height <= 0.f) return;
    const Vector2 half{0.5f * r.width, 0.5f * r.height};
    const Vector2 centre{r.x + half.x, r.y + half.y};
    // One pixel of margin so that the anti-aliased edge has room.
    const Vector2 outer = half + Vector2{1.f};
    OverlayQuad quad;
    quad.color = item.color.withAlpha(item.color.a * item.alpha);
    quad.mode = OverlayMode::RoundedRect;
    // Limiting the radius to the shorter half side turns an oversized value into fully rounded
    // ends.
    quad.radius = std::clamp(item.cornerRadius, 0.f, std::min(half.x, half.y));
    quad.textured = bool(item.texture);
    quad.textureKey = item.texture ? item.texture.value : kNoTexture;
    const Vector2 signs[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
    for (std::size_t k = 0; k < 4; ++k) {
        const Vector2 local = outer * signs[k];
        quad.corners[k] = Vector3{centre + local, 0.f};
        // The margin lies outside the image, so coordinates pass 0 and 1 slightly: a width of 100
        // runs from -0.01 to 1.01. The picture therefore still fits the true rectangle, whose half
        // size also goes into the shape.
        quad.uvs[k] = (local + half) / (2.f * half);
        quad.shapes[k] = glm::vec4{local, half};
    }
    addQuad(quad, item.clipped ? &item.clip : nullptr);
}

void OverlayBuilder::addSky(const SkyGradient& sky, const Matrix4& inverseViewProj) {
    // Fine enough that linear interpolation inside a cell shows no seams along the cells' diagonals.
    constexpr int kColumns = 16;
    constexpr int kRows = 48;
    // Colours are blended squared and brought back by the square roots in colorAt, which
    // approximates mixing light rather than encoded values.
    const auto linear = [](Color c) { return Vector3{c.r * c.r, c.g * c.g, c.b * c.b}; };  // gamma 2
    const Vector3 top = linear(sky.top);
    const Vector3 horizon = linear(sky.horizon);
    const Vector3 bottom = linear(sky.bottom);
    // An exponent of zero would make the blend 1 everywhere and hide the horizon colour.
    const float exponent = std::max(0.05f, sky.exponent);
    const auto colorAt = [&](float x, float y) {
        const glm::vec4 nearPoint = inverseViewProj * glm::vec4(x, y, -1.f, 1.f);
        const glm::vec4 farPoint = inverseViewProj * glm::vec4(x, y, 1.f, 1.f);
        // Both points are divided by w before subtracting, as they are homogeneous. With an
        // exponent of 0.5, a ray height of 0.25 blends halfway from the horizon colour.
        const Vector3 ray = glm::normalize(Vector3(farPoint) / farPoint.w - Vector3(nearPoint) / nearPoint.w);
        const float t = std::pow(std::abs(ray.y), exponent);
        const Vector3 c = glm::mix(horizon, ray.y >= 0.f ? top : bottom, t);
        return Color{std::sqrt(c.x), std::sqrt(c.y), std::sqrt(c.z), 1.f};
    };
    // One row of colours at a time; each quad takes the corners of two neighbouring rows.
    std::array<Color, kColumns + 1> below{};
    std::array<Color, kColumns + 1> above{};
    const auto xAt = [](int column) { return -1.f + 2.f * float(column) / float(kColumns); };
    const auto yAt = [](int row) { return -1.f + 2.f * float(row) / float(kRows); };
    for (int column = 0; column <= kColumns; ++column) below[std::size_t(column)] = colorAt(xAt(column), yAt(0));
    OverlayQuad quad;
    quad.mode = OverlayMode::Solid;
    std::array<Color, 4> corners{};
    // The quad keeps pointing at this array, so refilling it before each addQuad is enough to
    // change the colours.
    quad.cornerColors = &corners;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column <= kColumns; ++column) above[std::size_t(column)] = colorAt(xAt(column), yAt(row + 1));
        for (int column = 0; column < kColumns; ++column) {
            const float x0 = xAt(column);
            const float x1 = xAt(column + 1);
            const float y0 = yAt(row);
            const float y1 = yAt(row + 1);
            quad.corners = {Vector3{x0, y0, 1.f}, Vector3{x1, y0, 1.f}, Vector3{x1, y1, 1.f}, Vector3{x0, y1, 1.f}};
            const auto c = std::size_t(column);
            corners = {below[c], below[c + 1], above[c + 1], above[c]};
            addQuad(quad);
        }
        below = above;
    }
}

}  // namespace engine::render_detail
