// The renderer: owns the GPU meshes, textures and shaders, and draws one RenderFrame into the current
// OpenGL framebuffer. Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context (the Window makes one);
// destroy it before the context goes.
//
// A frame, in order: the shadow map from the directional light (one pass over the casters, at each
// mesh's coarsest level of detail), the sky over the whole view (no depth), the opaque meshes over it
// (instanced, grouped by mesh and level of detail, near to far), blended meshes far to near, ribbons,
// 3D text, particles far to near, then the UI in list order in screen pixels. Lighting: wrapped diffuse from the sun with a
// PCF-filtered shadow, a sky/ground ambient, a little specular and rim light, distance fog to the horizon
// colour, all in linear light (gamma 2) and written as sRGB.
#pragma once

#include "engine/render/Handles.hpp"
#include "engine/render/MeshData.hpp"
#include "engine/render/PixelImage.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderFrame.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace engine {

struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RendererOptions {
    // Multisampling of the 3D part: -1 chooses (4 on a GPU, none on a software rasteriser, where it
    // costs several times the frame), 0 turns it off.
    int msaaSamples = -1;
    int shadowMapSize = 1024;
    // Shadow lookups per pixel (bilinear comparisons), 4 or 1. One is about a fifth cheaper a frame
    // on a software rasteriser but shows stair steps on near shadows, so 4 is the default everywhere.
    int shadowTaps = 4;
    // A folder where the linked shader programs are kept between runs (made when needed), so that the
    // next start links them from the driver's binaries instead of compiling; empty keeps none.
    std::filesystem::path programCache{};
};

// What the last frame cost the driver: draw calls by pass, program (shader) switches, and the work
// behind them. A jump in draws or switches at the same scene means batching broke.
struct RenderStats {
    int drawCalls = 0;        // every draw call of the frame (the sum of the four below)
    int shadowDraws = 0;      // the shadow map
    int meshDraws = 0;        // lit meshes, opaque and blended
    int outlineDraws = 0;     // outline masks and borders
    int overlayDraws = 0;     // the sky, the world's flat things (ribbons, labels, particles) and the UI
    int programSwitches = 0;  // times the bound program changed (the first bind of the frame counts)
    int meshInstances = 0;
    int shadowCasters = 0;
    int triangles = 0;
    int overlayQuads = 0;
};

// One line for logs: "41 draw calls (shadow 8, meshes 17, outlines 4, flat 12), 6 program switches, ...".
std::string describe(const RenderStats& stats);

class Renderer {
public:
    // Compiles the shaders and makes the GPU objects; throws RenderError with the driver's log.
    explicit Renderer(RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A built-in mesh (made on first request).
    MeshId mesh(BuiltinMesh mesh);
    // A torus of other proportions (hoops); the same proportions give the same mesh.
    MeshId torusMesh(float majorRadius, float minorRadius);
    // Uploads a mesh; throws RenderError when the data is inconsistent.
    MeshId createMesh(const MeshData& data);
    // A mesh with levels of detail, finest first (at most 3): the coarser ones draw it when it is small
    // on screen, and the coarsest draws its shadow.
    MeshId createMesh(std::span<const MeshData> levels);
    void updateMesh(MeshId mesh, const MeshData& data);
    void destroyMesh(MeshId mesh);

    // A sprite from pixels (rows bottom-up); smooth: bilinear filtering.
    TextureId createTexture(const PixelImage& image, bool smooth = true);
    // A sprite from an image file (PNG and the other formats stb_image reads).
    std::optional<TextureId> loadTexture(const std::string& path, std::string* error = nullptr);
    void destroyTexture(TextureId texture);

    // Draws the frame into the framebuffer bound now, of width x height pixels.
    void render(const RenderFrame& frame, int width, int height);
    // The same into a part of that framebuffer (pixels from the bottom-left); the rest is filled with
    // `barColor`. A portrait game in a landscape window draws this way, between bars.
    void render(const RenderFrame& frame, int width, int height, PixelRect viewport, Color barColor);

    // The frame just drawn, read back from the framebuffer it was drawn into. Call it before the
    // window's swap: after a swap a double-buffered window's back buffer holds nothing defined. Rows bottom-up.
    PixelImage readPixels() const;
    // Writes the frame just drawn as a PNG, top row first (0.2-0.4 s at 1080x1920: only on request).
    // Same timing rule as readPixels.
    bool capturePng(const std::string& path, std::string* error = nullptr) const;

    // The level of detail an opaque draw of this mesh is drawn at by a camera for a screen `height`
    // pixels high (0 is the finest): what the frame's meshes cost, for comparisons.
    int levelOfDetail(const MeshDraw& draw, const FrameCamera& camera, int height) const;

    const RenderStats& stats() const;
    bool isGles() const;
    // How many of the shader programs were linked from binaries kept in `programCache` (of programCount()).
    int programsFromCache() const;
    int programCount() const;
    int msaaSamples() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
