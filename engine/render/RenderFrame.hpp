// The plain description of one frame that the renderer draws: a camera, a light, the sky, the 3D draws,
// the world overlays (lines, particles, labels) and the UI. It holds no GPU state and no scene objects.
//
// Keep one RenderFrame alive and call clear() each frame: the lists keep their capacity, so filling the
// frame does not allocate once the game has warmed up.
#pragma once

#include "engine/math/Math.hpp"
#include "engine/render/Handles.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FrameCamera {
    Vector3 position{0.f, 1.f, -10.f};
    Quaternion rotation = identityRotation();  // looks along rotation * +z, up is rotation * +y
    float fovY = 60.f;                         // vertical field of view, degrees
    float nearPlane = 0.1f;
    float farPlane = 500.f;
};

struct FrameLight {
    Vector3 direction{-0.3f, -1.f, 0.5f};  // the way the light travels (from the sun into the scene)
    Color color{1.f, 0.96f, 0.9f, 1.f};    // sRGB
    float intensity = 1.f;
    Color ambient{0.55f, 0.6f, 0.7f, 1.f};  // sRGB; the sky half of a hemisphere light, the ground half is darker
    float shadowStrength = 0.75f;           // 0: no shadows, 1: shadowed areas get ambient light only
    float shadowDistance = 40.f;            // shadows are drawn up to this far from the camera
};

// Background by view elevation: horizon colour looking level, top colour straight up, bottom straight down.
// Between them the colour follows pow(|sin elevation|, exponent), mixed in linear light (gamma 2); the
// exponent below 1 narrows the horizon band.
// Distance fog fades 3D draws toward the horizon colour between fogStart and fogEnd (off when fogEnd <= fogStart).
struct SkyGradient {
    Color top{0.27f, 0.56f, 0.95f, 1.f};
    Color horizon{0.74f, 0.88f, 1.f, 1.f};
    Color bottom{0.93f, 0.86f, 0.98f, 1.f};
    float exponent = 0.6f;
    float fogStart = 0.f;
    float fogEnd = 0.f;
};

struct MeshDraw {
    MeshId mesh;
    Matrix4 model{1.f};
    Color color = Color::white();  // sRGB; multiplies the mesh's vertex colours; alpha < 1 draws blended
    bool castsShadow = true;
    bool blended = false;  // drawn in the blended pass even at alpha 1 (a material set to transparent)
};

// An outline around one mesh: its silhouette grown by about `width` world units on every side (the
// mesh's bounding box sets how much each local axis grows), drawn in one unlit colour. Consecutive
// outlines of one group draw one border around their joint silhouette (a chair's seat, legs and back),
// none between the parts. Alpha below 1 blends; alpha 0 draws nothing.
struct OutlineDraw {
    MeshId mesh;
    Matrix4 model{1.f};  // the mesh's own model matrix
    Color color = Color::white();  // sRGB
    float width = 0.03f;  // world units
    std::uint32_t group = 0;
};

// A camera-facing ribbon through points[first .. first + count) of RenderFrame::polylinePoints.
struct PolylineDraw {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    float width = 0.05f;  // world units
    Color color = Color::white();
};

enum class BillboardShape { SoftRound, Square };

// A camera-facing sprite (particles): a soft round puff or a spinning square (confetti), alpha blended.
struct Billboard {
    Vector3 position{0.f};
    float size = 0.1f;   // world units across
    Color color = Color::white();
    float angle = 0.f;   // degrees about the view axis
    BillboardShape shape = BillboardShape::SoftRound;
};

enum class FontWeight { Regular, Bold };

// Text placed in the world: it lies in the rotation's xy plane, reading along +x with +y up, so the
// identity rotation faces a camera that looks along +z. Height is the font size (em) in world units.
// Centred: the middle of the text box sits at the position; otherwise the left end of the first baseline.
struct TextLabelDraw {
    std::string text;
    Vector3 position{0.f};
    Quaternion rotation = identityRotation();
    float height = 0.5f;
    Color color = Color::white();
    bool centred = true;
    FontWeight weight = FontWeight::Bold;
};

// Screen rectangle in pixels, origin at the bottom-left, y up.
struct PixelRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
    bool contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

enum class HorizontalAlign { Left, Centre, Right };

// One UI item, drawn in list order after everything else.
struct UiDraw {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    Color color = Color::white();  // sRGB, blended as given
    float alpha = 1.f;             // multiplies color.a (canvas-group fades)
    bool clipped = false;          // draw only inside clip
    PixelRect clip;

    // Rect: a rounded rectangle, optionally textured (the texture is tinted by color).
    PixelRect rect;
    float cornerRadius = 0.f;
    TextureId texture;

    // Text: position is on the first line's baseline, at its left end, centre or right end by align;
    // further lines ('\n') go down by the font's line height. pixelSize is the font size (em) in pixels.
    std::string text;
    Vector2 position{0.f};
    float pixelSize = 32.f;
    HorizontalAlign align = HorizontalAlign::Left;
    FontWeight weight = FontWeight::Regular;
};

struct RenderFrame {
    FrameCamera camera;
    FrameLight light;
    SkyGradient sky;

    std::vector<MeshDraw> meshes;
    std::vector<OutlineDraw> outlines;
    std::vector<PolylineDraw> polylines;
    std::vector<Vector3> polylinePoints;
    std::vector<Billboard> billboards;
    std::vector<TextLabelDraw> labels;
    std::vector<UiDraw> ui;
    // Only the UI is drawn, over the sky's horizon colour: something in it covers the whole scene.
    bool sceneHidden = false;

    // Empties the lists and keeps the camera, light and sky.
    void clear();

    void addMesh(MeshId mesh, const Matrix4& model, Color color, bool castsShadow = true, bool blended = false);
    void addOutline(MeshId mesh, const Matrix4& model, Color color, float width, std::uint32_t group = 0);
    void addPolyline(std::span<const Vector3> points, float width, Color color);
    UiDraw& addUiRect(PixelRect rect, Color color, float cornerRadius = 0.f, TextureId texture = {});
    UiDraw& addUiText(std::string_view text, Vector2 position, float pixelSize, Color color,
                      HorizontalAlign align = HorizontalAlign::Left, FontWeight weight = FontWeight::Regular);
};

}  // namespace engine
