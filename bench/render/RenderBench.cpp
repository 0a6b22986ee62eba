// The cost of a game frame against a frame that only clears and presents, both offscreen at 1080x1920
// in the same run: 100 spheres, 100 live particles and about 40 UI items (rects and text), with the
// shadow map, the sky, a ribbon and a 3D label. Each iteration waits for the GPU (glFinish), so the
// figure is the whole frame's work. Prints the ratio (the aim is at most 3x).
#include "DemoScene.hpp"

#include "engine/render/Render.hpp"
#include "engine/render/window/Window.hpp"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Gpu {
    std::optional<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<bench::DemoScene> scene;
};

Gpu& gpu() {
    static Gpu instance = [] {
        Gpu g;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        g.window.emplace(engine::Window::open(options));
        g.renderer = std::make_unique<engine::Renderer>();
        g.scene = std::make_unique<bench::DemoScene>(*g.renderer, bench::DemoSize{100, 100, 40});
        return g;
    }();
    return instance;
}

void BM_ClearAndPresent(benchmark::State& state) {
    Gpu& g = gpu();
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.78f, 0.9f, 1.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g.window->swap();
        glFinish();
    }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameFrame(benchmark::State& state) {
    Gpu& g = gpu();
    engine::RenderFrame frame;
    for (auto _ : state) {
        g.scene->fill(frame, kWidth, kHeight);
        g.renderer->render(frame, kWidth, kHeight);
        g.window->swap();
        glFinish();
    }
    const engine::RenderStats& stats = g.renderer->stats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["instances"] = stats.meshInstances;
    state.counters["triangles"] = stats.triangles;
    state.counters["quads"] = stats.overlayQuads;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per iteration so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        gpu();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_render: %s\n", e.what());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto base = reporter.times.find("BM_ClearAndPresent");
    const auto game = reporter.times.find("BM_GameFrame");
    if (base != reporter.times.end() && game != reporter.times.end() && base->second > 0.0) {
        std::printf("BM_GameFrame / BM_ClearAndPresent: %.2fx (aim: at most 3x)\n", game->second / base->second);
    }
    benchmark::Shutdown();
    return 0;
}
