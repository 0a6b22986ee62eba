#include "engine/render/OverlayBuilder.hpp"

#include <algorithm>
#include <cmath>

namespace engine::render_detail {

namespace {

bool sameClip(const OverlayBatch& batch, const PixelRect* clip) {
    if (clip == nullptr) return !batch.clipped;
    return batch.clipped && batch.clip.x == clip->x && batch.clip.y == clip->y && batch.clip.width == clip->width &&
           batch.clip.height == clip->height;
}

std::uint8_t toByte(float v) { return std::uint8_t(std::lround(clamp01(v) * 255.f)); }

}  // namespace

std::array<std::uint8_t, 4> packColor(Color color, float alpha) {
    return {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a * alpha)};
}

void OverlayBuilder::clear() {
    vertices_.clear();
    batches_.clear();
}

void OverlayBuilder::addQuad(const OverlayQuad& quad, const PixelRect* clip) {
    // A quad joins the last batch when its clip matches and the textures agree (untextured quads agree
    // with anything).
    OverlayBatch* batch = batches_.empty() ? nullptr : &batches_.back();
    const bool fits = batch != nullptr && sameClip(*batch, clip) &&
                      (quad.textureKey == kNoTexture || batch->textureKey == kNoTexture ||
                       batch->textureKey == quad.textureKey);
    if (!fits) {
        OverlayBatch next;
        next.firstQuad = quadCount();
        next.clipped = clip != nullptr;
        if (clip != nullptr) next.clip = *clip;
        batches_.push_back(next);
        batch = &batches_.back();
    }
    if (batch->textureKey == kNoTexture) batch->textureKey = quad.textureKey;
    ++batch->quadCount;

    const auto color = packColor(quad.color);
    for (std::size_t k = 0; k < 4; ++k) {
        OverlayVertex v{};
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

void OverlayBuilder::addRibbon(std::span<const Vector3> points, float width, Color color, Vector3 cameraPosition) {
    if (points.size() < 2 || width <= 0.f) return;
    const float half = 0.5f * width;
    // Each point's side vector: across the local direction of the line and the view ray.
    sides_.assign(points.size(), Vector3{0.f});
    Vector3 lastSide{0.f};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 before = points[i == 0 ? 0 : i - 1];
        const Vector3 after = points[std::min(i + 1, points.size() - 1)];
        Vector3 side = glm::cross(after - before, cameraPosition - points[i]);
        const float length = glm::length(side);
        side = length > 1e-8f ? side / length : lastSide;
        lastSide = side;
        sides_[i] = side * half;
    }
    OverlayQuad quad;
    quad.color = color;
    quad.mode = OverlayMode::RoundedRect;  // for the anti-aliased long edges
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (glm::dot(points[i + 1] - points[i], points[i + 1] - points[i]) < 1e-12f) continue;
        quad.corners = {points[i] - sides_[i], points[i] + sides_[i], points[i + 1] + sides_[i + 1],
                        points[i + 1] - sides_[i + 1]};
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
        quad.mode = OverlayMode::RoundedRect;
        quad.radius = 0.15f * std::min(half, halfHeight);
    } else {
        quad.mode = OverlayMode::SoftRound;
    }
    const Vector3 r = (right * c + up * s) * half;
    const Vector3 u = (up * c - right * s) * halfHeight;
    quad.corners = {b.position - r - u, b.position + r - u, b.position + r + u, b.position - r + u};
    if (b.shape == BillboardShape::Square) {
        quad.shapes = {glm::vec4{-half, -halfHeight, half, halfHeight}, glm::vec4{half, -halfHeight, half, halfHeight},
                       glm::vec4{half, halfHeight, half, halfHeight}, glm::vec4{-half, halfHeight, half, halfHeight}};
    } else {
        quad.shapes = {glm::vec4{-1.f, -1.f, 1.f, 1.f}, glm::vec4{1.f, -1.f, 1.f, 1.f}, glm::vec4{1.f, 1.f, 1.f, 1.f},
                       glm::vec4{-1.f, 1.f, 1.f, 1.f}};
    }
    addQuad(quad);
}

void OverlayBuilder::addText(Font& font, std::string_view text, float size, HorizontalAlign align, Color color,
                             const Matrix4& transform, std::uint32_t textureKey, const PixelRect* clip) {
    glyphs_.clear();
    font.layout(text, size, align, glyphs_);
    OverlayQuad quad;
    quad.color = color;
    quad.mode = OverlayMode::Text;
    quad.textureKey = textureKey;
    for (const Font::GlyphQuad& g : glyphs_) {
        const auto at = [&](float x, float y) { return Vector3(transform * glm::vec4(x, y, 0.f, 1.f)); };
        quad.corners = {at(g.x0, g.y0), at(g.x1, g.y0), at(g.x1, g.y1), at(g.x0, g.y1)};
        quad.uvs = {Vector2{g.u0, g.v0}, Vector2{g.u1, g.v0}, Vector2{g.u1, g.v1}, Vector2{g.u0, g.v1}};
        addQuad(quad, clip);
    }
}

void OverlayBuilder::addUiRect(const UiDraw& item) {
    const PixelRect& r = item.rect;
    if (r.width <= 0.f || r.height <= 0.f) return;
    const Vector2 half{0.5f * r.width, 0.5f * r.height};
    const Vector2 centre{r.x + half.x, r.y + half.y};
    // One pixel of margin so that the anti-aliased edge has room.
    const Vector2 outer = half + Vector2{1.f};
    OverlayQuad quad;
    quad.color = item.color.withAlpha(item.color.a * item.alpha);
    quad.mode = OverlayMode::RoundedRect;
    quad.radius = std::clamp(item.cornerRadius, 0.f, std::min(half.x, half.y));
    quad.textured = bool(item.texture);
    quad.textureKey = item.texture ? item.texture.value : kNoTexture;
    const Vector2 signs[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
    for (std::size_t k = 0; k < 4; ++k) {
        const Vector2 local = outer * signs[k];
        quad.corners[k] = Vector3{centre + local, 0.f};
        quad.uvs[k] = (local + half) / (2.f * half);
        quad.shapes[k] = glm::vec4{local, half};
    }
    addQuad(quad, item.clipped ? &item.clip : nullptr);
}

void OverlayBuilder::addSky(const SkyGradient& sky, const Matrix4& inverseViewProj) {
    // Fine enough that linear interpolation inside a cell shows no seams along the cells' diagonals.
    constexpr int kColumns = 16;
    constexpr int kRows = 48;
    const auto linear = [](Color c) { return Vector3{c.r * c.r, c.g * c.g, c.b * c.b}; };  // gamma 2
    const Vector3 top = linear(sky.top);
    const Vector3 horizon = linear(sky.horizon);
    const Vector3 bottom = linear(sky.bottom);
    const float exponent = std::max(0.05f, sky.exponent);
    const auto colorAt = [&](float x, float y) {
        const glm::vec4 nearPoint = inverseViewProj * glm::vec4(x, y, -1.f, 1.f);
        const glm::vec4 farPoint = inverseViewProj * glm::vec4(x, y, 1.f, 1.f);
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
