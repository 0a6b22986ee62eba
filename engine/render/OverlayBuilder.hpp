// Inside the renderer: turns everything flat (ribbons, particles, 3D text, UI) into textured quads for
// the one overlay shader, split into batches where the texture or the clip rectangle changes. Screen
// items (the UI) may be reordered where they do not overlap, so that each texture draws in few batches.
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

// Which texture a quad needs: none (it fits any batch), a sprite (its TextureId value) or the glyph
// atlas. Both font weights share one atlas texture, side by side: regular on the left half, bold on the right.
inline constexpr std::uint32_t kNoTexture = 0;
inline constexpr std::uint32_t kAtlasKey = 0xFFFFFFF0u;
inline int atlasColumn(FontWeight weight) { return weight == FontWeight::Bold ? 1 : 0; }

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
    // Text laid out in the plane of `transform` (layout units are the font size's units, y up), from
    // the weight's half of the shared atlas.
    void addText(Font& font, std::string_view text, float size, HorizontalAlign align, Color color,
                 const Matrix4& transform, FontWeight weight, const PixelRect* clip);
    // A UI rounded rectangle in pixels.
    void addUiRect(const UiDraw& item);
    // The sky gradient as a grid over the whole screen on the far plane (clip coordinates), coloured per
    // vertex by the elevation of the view ray through it.
    void addSky(const SkyGradient& sky, const Matrix4& inverseViewProj);

    // Screen items: the quads added between beginItem() and endItem() are one item (a rect, a text run),
    // drawn in their order. sortItems() then lets an item move before earlier ones it does not overlap
    // (its quads' bounds, inside its clip), so that the items of one texture and clip draw as one batch;
    // whatever overlaps keeps its order, so the picture is the same. For pixel-space quads only.
    void beginItem();
    void endItem();
    void sortItems();

    const std::vector<OverlayVertex>& vertices() const { return vertices_; }
    const std::vector<OverlayBatch>& batches() const { return batches_; }
    std::uint32_t quadCount() const { return std::uint32_t(vertices_.size() / 4); }

private:
    struct Item {
        std::uint32_t firstQuad = 0;
        std::uint32_t quadCount = 0;
        std::uint32_t textureKey = kNoTexture;  // its quads' texture
        int clip = -1;                          // its quads' clip in clips_, or -1
        bool mixed = false;                     // quads of several textures or clips: never shares a layer
        float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;  // bounds in pixels
        std::uint32_t layer = 0;
    };
    // Puts the next quad (number `quad` in the finished list) into the last batch or a new one.
    void batchQuad(std::uint32_t quad, std::uint32_t textureKey, int clip);

    std::vector<OverlayVertex> vertices_;
    std::vector<OverlayBatch> batches_;
    std::vector<std::uint32_t> quadTexture_;  // per quad
    std::vector<int> quadClip_;               // per quad, into clips_, or -1
    std::vector<PixelRect> clips_;
    std::vector<Item> items_;
    bool inItem_ = false;
    std::vector<std::uint32_t> itemOrder_;
    std::vector<OverlayVertex> sorted_;
    std::vector<std::uint32_t> sortedTexture_;
    std::vector<int> sortedClip_;
    std::vector<Font::GlyphQuad> glyphs_;
    std::vector<Vector3> sides_;
};

// sRGB colour with an alpha multiplier to 8-bit RGBA.
std::array<std::uint8_t, 4> packColor(Color color, float alpha = 1.f);

}  // namespace engine::render_detail
