// Shared by the rendering tests: an offscreen window with a renderer, and projection of world points to
// pixels with the renderer's own conventions.
#pragma once

#include "engine/render/Render.hpp"
#include "engine/render/window/Window.hpp"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace engine::test {

// Rendering tests run headless on the offscreen driver (EGL) unless the caller chose a driver.
inline void useOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

// Holds either an open window with its renderer or the text of what went wrong; a null renderer is
// how ok() recognises failure. Members are destroyed in reverse order, so the renderer goes before
// the window it was made on.
struct GpuContext {
    std::optional<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;

    // The result is never null: a std::exception ends up in error, and callers ask ok() before
    // touching the window or renderer.
    static std::unique_ptr<GpuContext> open(int width, int height, bool gles = false) {
        useOffscreenVideo();
        auto context = std::make_unique<GpuContext>();
        try {
            WindowOptions options;
            options.width = width;
            options.height = height;
            options.vsync = false;
            options.gles = gles;
            context->window.emplace(Window::open(options));
            context->renderer = std::make_unique<Renderer>();
        } catch (const std::exception& e) {
            context->error = e.what();
            // The renderer is dropped before the window, the same order as in normal destruction.
            context->renderer.reset();
            context->window.reset();
        }
        return context;
    }
    bool ok() const { return renderer != nullptr; }
};

// Goes world, view, clip, then pixels, with y growing upwards from the bottom edge. A point
// straight ahead of the camera has ndc (0, 0) and lands at (120, 160) in a 240 by 320 image. The
// point must lie in front of the camera, since clip.w is its depth along the view and is divided
// by.
inline Vector2 project(const FrameCamera& camera, Vector3 world, int width, int height) {
    const Vector3 forward = camera.rotation * kForward;
    const Matrix4 view = glm::lookAtLH(camera.position, camera.position + forward, camera.rotation * kUp);
    const Matrix4 projection =
        glm::perspectiveLH_NO(camera.fovY * kDegToRad, float(width) / float(height), camera.nearPlane, camera.farPlane);
    const glm::vec4 clip = projection * view * glm::vec4(world, 1.f);
    const Vector2 ndc = Vector2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * float(width), (ndc.y * 0.5f + 0.5f) * float(height)};
}

// The weights sum to 1, so the result stays in the bytes' own 0 to 255 range; alpha plays no part.
inline float luminance(std::array<std::uint8_t, 4> p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

// The largest single channel difference, not a sum, with alpha ignored. The bytes are promoted to
// int before subtracting, so a negative difference survives until std::abs.
inline int colorDistance(std::array<std::uint8_t, 4> a, std::array<std::uint8_t, 4> b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Clamping first keeps out-of-range colours from wrapping in the byte; 0.5 becomes 127.5 and
// rounds to 128. Alpha is 255 whatever c.a holds.
inline std::array<std::uint8_t, 4> toBytes(Color c) {
    auto byte = [](float v) { return std::uint8_t(std::lround(clamp01(v) * 255.f)); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

}  // namespace engine::test

// GTEST_SKIP returns from the function it is expanded in, so use this directly in a void SetUp or
// test body; in a helper only the helper would be left.
#define QUORVIK_REQUIRE_GPU(context)                                                                   \
    do {                                                                                               \
        if (!(context) || !(context)->ok()) {                                                          \
            GTEST_SKIP() << "no offscreen OpenGL context (SDL_VIDEODRIVER=offscreen, EGL): "           \
                         << ((context) ? (context)->error : std::string("not opened"));               \
        }                                                                                              \
    } while (false)
