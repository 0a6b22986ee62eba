// Inside the renderer: turns everything flat (ribbons, particles, 3D text, UI) into textured quads for
// the one overlay shader, split into batches where the texture or the clip rectangle changes.
#pragma once

#include "engine/render/Font.hpp"
#include "engine/render/RenderFrame.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::render_detail {

enum class OverlayMode : int { Solid = 0, RoundedRect = 1, Text = 2, SoftRound = 3 };

struct OverlayVertex {
    float position[3];
    float uv[2];
    std::uint8_t color[4];  // sRGB, straight alpha
    float shape[4];         // local x, y from the centre; half width, half height
    float params[4];        // corner radius, mode, textured, unused
};
static_assert(sizeof(OverlayVertex) == 56);

// Which texture a quad needs: none (it fits any batch), a sprite (its TextureId value) or a font atlas.
inline constexpr std::uint32_t kNoTexture = 0;
inline constexpr std::uint32_t kRegularAtlasKey = 0xFFFFFFF0u;
inline constexpr std::uint32_t kBoldAtlasKey = 0xFFFFFFF1u;
inline std::uint32_t atlasKey(FontWeight weight) {
    return weight == FontWeight::Bold ? kBoldAtlasKey : kRegularAtlasKey;
}

struct OverlayBatch {
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
    std::uint32_t textureKey = kNoTexture;
    bool clipped = false;
    PixelRect clip;
};

struct OverlayQuad {
    std::array<Vector3, 4> corners;  // around the quad
    std::array<Vector2, 4> uvs{};
    std::array<glm::vec4, 4> shapes{};
    Color color = Color::white();
    const std::array<Color, 4>* cornerColors = nullptr;  // a colour per corner instead of `color`
    float radius = 0.f;
    OverlayMode mode = OverlayMode::Solid;
    bool textured = false;
    std::uint32_t textureKey = kNoTexture;
};

class OverlayBuilder {
public:
    void clear();
    void addQuad(const OverlayQuad& quad, const PixelRect* clip = nullptr);

    // A ribbon of the given world width through the points, turned to face the camera.
    void addRibbon(std::span<const Vector3> points, float width, Color color, Vector3 cameraPosition);
    // A camera-facing sprite; right and up are the camera's axes.
    void addBillboard(const Billboard& billboard, Vector3 right, Vector3 up);
    // Text laid out in the plane of `transform` (layout units are the font size's units, y up).
    void addText(Font& font, std::string_view text, float size, HorizontalAlign align, Color color,
                 const Matrix4& transform, std::uint32_t textureKey, const PixelRect* clip);
    // A UI rounded rectangle in pixels.
    void addUiRect(const UiDraw& item);
    // The sky gradient as a grid over the whole screen on the far plane (clip coordinates), coloured per
    // vertex by the elevation of the view ray through it.
    void addSky(const SkyGradient& sky, const Matrix4& inverseViewProj);

    const std::vector<OverlayVertex>& vertices() const { return vertices_; }
    const std::vector<OverlayBatch>& batches() const { return batches_; }
    std::uint32_t quadCount() const { return std::uint32_t(vertices_.size() / 4); }

private:
    std::vector<OverlayVertex> vertices_;
    std::vector<OverlayBatch> batches_;
    std::vector<Font::GlyphQuad> glyphs_;
    std::vector<Vector3> sides_;
};

// sRGB colour with an alpha multiplier to 8-bit RGBA.
std::array<std::uint8_t, 4> packColor(Color color, float alpha = 1.f);

}  // namespace engine::render_detail
