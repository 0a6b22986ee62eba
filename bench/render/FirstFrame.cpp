// Start-up to the first presented frame with our window and renderer: open the window, make the
// renderer, fill a level-like frame, draw it, present it, wait for the GPU, exit. Timed from outside
// against FirstFrameBare.cpp (the same with bare SDL and GL). With --program-cache the renderer keeps its
// linked shader programs in DIR and links them from there on the next run, as the game does in its data
// folder: time a run with a fresh DIR (cold) and runs with a kept one (cached) apart.
//   bench_first_frame [--size WxH] [--screenshot FILE] [--program-cache DIR]
#include "DemoScene.hpp"

#include "engine/render/Render.hpp"
#include "engine/render/window/Window.hpp"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    engine::WindowOptions options;
    options.vsync = false;
    std::string screenshot;
    engine::RendererOptions rendererOptions;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0) {
            std::sscanf(argv[i + 1], "%dx%d", &options.width, &options.height);
        } else if (std::strcmp(argv[i], "--screenshot") == 0) {
            screenshot = argv[i + 1];
        } else if (std::strcmp(argv[i], "--program-cache") == 0) {
            rendererOptions.programCache = argv[i + 1];
        }
    }
    try {
        engine::Window window = engine::Window::open(options);
        engine::Renderer renderer(rendererOptions);
        bench::DemoScene scene(renderer, bench::DemoSize{});
        engine::RenderFrame frame;
        const auto size = window.drawableSize();
        scene.fill(frame, size.width, size.height);
        renderer.render(frame, size.width, size.height);
        if (!screenshot.empty()) {
            std::string error;
            if (!renderer.capturePng(screenshot, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        }
        window.swap();
        glFinish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_first_frame: %s\n", e.what());
        return 1;
    }
    return 0;
}
