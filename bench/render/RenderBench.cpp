// The cost of a game frame against a bare program that draws the same meshes, both offscreen at
// 1080x1920 in the same run. The game frame: 200 balls dressed as the game's (a band, dots, a stripe or
// a ring on each), 100 live particles and about 40 UI items (rects and text), with the shadow map, the
// sky, a ribbon and a 3D label. The bare program draws the frame's meshes from the same vertex and index
// data, each at the level of detail the renderer picks, in one instanced pass with a flat colour: no
// shadows, no lighting, no sky, no UI. Each iteration waits for the GPU (glFinish), so the figures are the
// whole frame's work. Prints the ratio (goal: at most 2x) and what the game frame asks of the driver:
// draw calls and program switches (goal: at most 40 draw calls).
//   bench_render [benchmark flags] [--screenshot FILE]  also writes both frames (FILE and FILE.bare.png)
#include "DemoScene.hpp"

#include "engine/render/Render.hpp"
#include "engine/render/window/Window.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both programs draw at this size; ballsOnScreen() uses it for its aspect ratio too, so the count
// matches what was rendered.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kBalls = 200;
constexpr int kMaxDrawCalls = 40;
constexpr double kMaxRatio = 2.0;

// The bare program: plain GL, its own buffers made from the demo's mesh data, one flat shader.
class BareMeshes {
public:
    // Needs a current GL context, since even the choice of shader version asks the driver. Throws
    // if a shader does not compile, which main() turns into an error line and exit code 1.
    explicit BareMeshes(const std::vector<bench::DemoMesh>& sources) {
        const bool gles = !epoxy_is_desktop_gl();
        // GLSL ES gives fragment shaders no default float precision, so the ES header has to set
        // one; the same header goes before both stages.
        const char* version = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
        // The locations are a contract with upload() and draw(): 0 and 2 come from the mesh, 3 to
        // 6 are the columns of the model matrix and 7 is the tint, all five per instance. Location
        // 1 stays unused because nothing is lit.
        const std::string vertex = std::string(version) + R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor * aTint;
    gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)glsl";
        const std::string fragment = std::string(version) + R"glsl(
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)glsl";
        program_ = glCreateProgram();
        for (const auto& [stage, text] : {std::pair{GLenum(GL_VERTEX_SHADER), &vertex}, std::pair{GLenum(GL_FRAGMENT_SHADER), &fragment}}) {
            const GLuint shader = glCreateShader(stage);
            const char* source = text->c_str();
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            GLint ok = GL_FALSE;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (ok != GL_TRUE) throw std::runtime_error("the bare program's shader does not compile");
            glAttachShader(program_, shader);
            // An attached shader is only marked for deletion here and lives on until the program
            // lets go of it, so linking below still works.
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        viewProj_ = glGetUniformLocation(program_, "uViewProj");
        // Has to exist before the loop below, because upload() binds it.
        glGenBuffers(1, &instanceVbo_);

        for (const bench::DemoMesh& source : sources) {
            Mesh& mesh = meshes_[source.id.value];
            // Levels keep the order of the source, finest first, so a position in this vector is
            // the level number that draw() looks up.
            for (const engine::MeshData& data : source.levels) mesh.levels.push_back(upload(data));
        }
    }

    // Draws the frame's meshes (opaque and blended alike, all flat and opaque) and counts the draws.
    void draw(const engine::RenderFrame& frame, const engine::Renderer& renderer, int width, int height) {
        batches_.clear();
        for (const engine::MeshDraw& draw : frame.meshes) {
            auto found = meshes_.find(draw.mesh.value);
            // A mesh that was not among the constructor's sources is left out and counts towards
            // neither figure.
            if (found == meshes_.end()) continue;
            // The renderer's answer is capped at the coarsest level held here: with three levels,
            // an answer of 3 becomes 2.
            const int level = std::min(renderer.levelOfDetail(draw, frame.camera, height), int(found->second.levels.size()) - 1);
            batches_.push_back({draw.mesh.value, level, &draw});
        }
        // Example: (7,1), (2,0), (7,0), (2,0) as mesh and level sort to (2,0), (2,0), (7,0),
        // (7,1), which makes three draws instead of four.
        std::sort(batches_.begin(), batches_.end(), [](const Entry& a, const Entry& b) {
            return a.mesh != b.mesh ? a.mesh < b.mesh : a.level < b.level;
        });
        instances_.clear();
        // Instances are written in the sorted order, so entries first to last of batches_ are the
        // same range of instances_. The draw loop relies on this when it turns an entry index into
        // a byte offset.
        for (const Entry& entry : batches_) {
            Instance instance;
            std::memcpy(instance.model, glm::value_ptr(entry.draw->model), sizeof instance.model);
            const engine::Color c = entry.draw->color;
            instance.tint[0] = c.r;
            instance.tint[1] = c.g;
            instance.tint[2] = c.b;
            instance.tint[3] = 1.f;
            instances_.push_back(instance);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // One upload serves every batch of the frame. Giving the buffer new storage each time lets
        // the driver avoid waiting for a draw that still reads the old contents.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);

        const engine::FrameCamera& camera = frame.camera;
        const engine::Vector3 forward = camera.rotation * engine::kForward;
        // Left-handed view and projection with depth from -1 to 1, OpenGL's clip range.
        // ballsOnScreen() builds the same matrix, so a change here belongs there too.
        const engine::Matrix4 view = glm::lookAtLH(camera.position, camera.position + forward, camera.rotation * engine::kUp);
        const engine::Matrix4 projection = glm::perspectiveLH_NO(camera.fovY * engine::kDegToRad, float(width) / float(height),
                                                                 camera.nearPlane, camera.farPlane);
        const engine::Matrix4 viewProj = projection * view;

        glViewport(0, 0, width, height);
        glClearColor(0.78f, 0.9f, 1.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Front faces wind clockwise here, while OpenGL's default is counter-clockwise; with the
        // default, culling would remove the visible side of the meshes.
        glFrontFace(GL_CW);
        glUseProgram(program_);
        glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
        drawCalls_ = 0;
        triangles_ = 0;
        for (std::size_t first = 0; first < batches_.size();) {
            std::size_t last = first;
            // Extends last to one past the end of the run that shares first's mesh and level. It
            // moves at least one step, as first matches itself, so the outer loop always ends.
            while (last < batches_.size() && batches_[last].mesh == batches_[first].mesh &&
                   batches_[last].level == batches_[first].level) {
                ++last;
            }
            const Level& level = meshes_[batches_[first].mesh].levels[std::size_t(batches_[first].level)];
            glBindVertexArray(level.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            const auto stride = GLsizei(sizeof(Instance));
            // The instance attributes are pointed at the start of this batch, because plain
            // instanced draws begin at instance 0. An Instance is 80 bytes, so for first = 3 the
            // tint (k = 4) starts at 240 + 64 = 304.
            const std::size_t base = first * sizeof(Instance);
            for (GLuint k = 0; k < 5; ++k) {
                glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
            }
            glDrawElementsInstanced(GL_TRIANGLES, level.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(last - first));
            ++drawCalls_;
            // Counts what is submitted, before culling: a level of 300 indices drawn 5 times adds
            // 500.
            triangles_ += int(level.indexCount / 3) * int(last - first);
            first = last;
        }
        // The renderer draws in the same context, so the vertex array, the program and face
        // culling are not left set for it.
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_CULL_FACE);
    }

    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }

private:
    // The renderer's vertex layout (position, normal, 8-bit colour), so the same bytes go through.
    struct Vertex {
        float position[3];
        float normal[3];
        std::uint8_t color[4];
    };
    // Twenty floats without padding, read by draw() as five vec4 attributes; the order of the
    // fields has to match shader locations 3 to 7.
    struct Instance {
        float model[16];
        float tint[4];
    };
    struct Level {
        GLuint vao = 0;
        GLsizei indexCount = 0;
    };
    struct Mesh {
        std::vector<Level> levels;
    };
    // Points into the frame's mesh list, so it holds only while that frame is unchanged; draw()
    // clears the list before building it anew.
    struct Entry {
        std::uint32_t mesh;
        int level;
        const engine::MeshDraw* draw;
    };

    // Turns one level into a vertex array with its own vertex and index buffers. The data needs a
    // normal for each position and, unless it has no colours at all, a colour for each as well.
    Level upload(const engine::MeshData& data) {
        std::vector<Vertex> vertices(data.positions.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            std::memcpy(vertices[i].position, &data.positions[i].x, sizeof vertices[i].position);
            std::memcpy(vertices[i].normal, &data.normals[i].x, sizeof vertices[i].normal);
            // Without vertex colours white is used, so the instance tint alone decides the colour.
            const engine::Color c = data.colors.empty() ? engine::Color::white() : data.colors[i];
            const float channels[4] = {c.r, c.g, c.b, c.a};
            // Clamping keeps the value within a byte, and adding 0.5 rounds to nearest: 0.5
            // becomes 127.5 + 0.5 = 128.
            for (int k = 0; k < 4; ++k) vertices[i].color[k] = std::uint8_t(std::clamp(channels[k], 0.f, 1.f) * 255.f + 0.5f);
        }
        std::vector<std::uint32_t> indices = data.indices;
        // Data without indices gets 0, 1, 2 and so on, so that draw() can use one indexed call for
        // every mesh.
        if (indices.empty()) {
            indices.resize(data.positions.size());
            for (std::uint32_t i = 0; i < indices.size(); ++i) indices[i] = i;
        }
        Level level;
        GLuint buffers[2];
        glGenVertexArrays(1, &level.vao);
        glGenBuffers(2, buffers);
        glBindVertexArray(level.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(2);
        // The bytes are normalised, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
        // The index buffer binding is stored in the vertex array, so it has to be made while that
        // array is bound; draw() then binds only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint k = 0; k < 5; ++k) {
            glEnableVertexAttribArray(3 + k);
            // A divisor of 1 advances these attributes once per instance instead of once per
            // vertex. Their pointers are left to draw(), which knows each batch's offset.
            glVertexAttribDivisor(3 + k, 1);
        }
        glBindVertexArray(0);
        level.indexCount = GLsizei(indices.size());
        return level;
    }

    GLuint program_ = 0;
    GLint viewProj_ = -1;
    GLuint instanceVbo_ = 0;
    std::map<std::uint32_t, Mesh> meshes_;
    // Kept between frames so that their memory is reused rather than allocated in each timed
    // iteration.
    std::vector<Entry> batches_;
    std::vector<Instance> instances_;
    int drawCalls_ = 0;
    int triangles_ = 0;
};

// Processor time of the whole process (the software rasteriser's threads included), in ms.
double processMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) * 1e-3;
}

// Members are destroyed in reverse order, so the scene goes before the renderer it refers to, and
// the window outlives both. The renderer sits behind a pointer, so the scene's reference stays
// valid when a Gpu is moved.
struct Gpu {
    std::optional<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<bench::DemoScene> scene;
    std::unique_ptr<BareMeshes> bare;
    engine::RenderStats gameStats;
};

// Built on the first call and shared from then on, so the set-up is paid once, although the
// benchmark library may call each function several times to find an iteration count.
Gpu& gpu() {
    static Gpu instance = [] {
        Gpu g;
        // The 0 keeps a value already set by the caller, so another video driver can be chosen
        // from outside. It has to come before the window opens, when SDL picks its driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        // With vsync on, the swap would wait for the display and hide the real cost of a frame.
        options.vsync = false;
        g.window.emplace(engine::Window::open(options));
        g.renderer = std::make_unique<engine::Renderer>();
        bench::DemoSize size{kBalls, 100, 40};
        size.skinnedBalls = true;
        g.scene = std::make_unique<bench::DemoScene>(*g.renderer, size);
        g.bare = std::make_unique<BareMeshes>(g.scene->meshSources());
        return g;
    }();
    return instance;
}

// The frame is filled once, outside the timing. Picking levels, sorting and uploading instances
// happen inside draw() and are timed.
void BM_BareMeshes(benchmark::State& state) {
    Gpu& g = gpu();
    engine::RenderFrame frame;
    g.scene->fill(frame, kWidth, kHeight);
    const double start = processMs();
    for (auto _ : state) {
        g.bare->draw(frame, *g.renderer, kWidth, kHeight);
        g.window->swap();
        glFinish();
    }
    // An average over all iterations, while the two counters below describe the last frame drawn.
    state.counters["process_ms"] = (processMs() - start) / double(state.iterations());
    state.counters["draws"] = g.bare->drawCalls();
    state.counters["triangles"] = g.bare->triangles();
}
BENCHMARK(BM_BareMeshes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameFrame(benchmark::State& state) {
    Gpu& g = gpu();
    engine::RenderFrame frame;
    const double start = processMs();
    for (auto _ : state) {
        // Filling the frame is timed here, as part of what a game frame costs, unlike in the bare
        // benchmark.
        g.scene->fill(frame, kWidth, kHeight);
        g.renderer->render(frame, kWidth, kHeight);
        g.window->swap();
        glFinish();
    }
    state.counters["process_ms"] = (processMs() - start) / double(state.iterations());
    const engine::RenderStats& stats = g.renderer->stats();
    // Copied so that main() can print the figures after the benchmarks have finished.
    g.gameStats = stats;
    state.counters["draws"] = stats.drawCalls;
    state.counters["programs"] = stats.programSwitches;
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
            // Lets through measured runs only, not aggregates such as mean or median. With
            // repetitions the last one stays, as each overwrites the entry before it.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Keyed by the bare function name, without suffixes such as the minimum time, so
                // main() can look it up. The value is wall-clock time per iteration in the
                // benchmark's unit; both use milliseconds, so their quotient is a plain ratio.
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// The thrown balls (spheres of their size; the dots are smaller, the held ball too) whose centre is in view.
int ballsOnScreen(const engine::RenderFrame& frame, engine::MeshId sphere) {
    const engine::FrameCamera& camera = frame.camera;
    const engine::Vector3 forward = camera.rotation * engine::kForward;
    const engine::Matrix4 viewProj =
        glm::perspectiveLH_NO(camera.fovY * engine::kDegToRad, float(kWidth) / float(kHeight), camera.nearPlane, camera.farPlane) *
        glm::lookAtLH(camera.position, camera.position + forward, camera.rotation * engine::kUp);
    int count = 0;
    for (const engine::MeshDraw& draw : frame.meshes) {
        // The length of the model matrix's first column is the scale along x, so only spheres
        // scaled to 0.4, within 0.001, are counted.
        if (draw.mesh != sphere || std::abs(glm::length(engine::Vector3(draw.model[0])) - 0.4f) > 1e-3f) continue;
        // The fourth column is the ball's position. It is in view when w is positive (in front of
        // the camera) and x and y lie within -w to w: x = 3 with w = 4 counts, x = 5 does not.
        const glm::vec4 clip = viewProj * draw.model[3];
        if (clip.w > 0.f && std::abs(clip.x) < clip.w && std::abs(clip.y) < clip.w) ++count;
    }
    return count;
}

}  // namespace

// Draws one frame of each and writes them as PNGs, to look at.
bool writeScreenshots(const std::string& path) {
    Gpu& g = gpu();
    engine::RenderFrame frame;
    g.scene->fill(frame, kWidth, kHeight);
    g.renderer->render(frame, kWidth, kHeight);
    std::string error;
    if (!g.renderer->capturePng(path, &error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    g.bare->draw(frame, *g.renderer, kWidth, kHeight);
    engine::PixelImage image(kWidth, kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // With blending off, a mesh's vertex alpha lands in the framebuffer as it is; setting every
    // fourth byte (3, 7, 11 and so on) to 255 keeps the picture opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    if (!image.writePng(path + ".bare.png", &error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    // Removes the library's own flags from argv and leaves the rest, so --screenshot is still
    // there for the loop below.
    benchmark::Initialize(&argc, argv);
    try {
        // Called early so that a failure to open the window or build the shaders ends in a message
        // here, not in the middle of a benchmark.
        gpu();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_render: %s\n", e.what());
        return 1;
    }
    for (int i = 1; i + 1 < argc; ++i) {
        // Writes the pictures and exits without measuring. The loop stops one short of the end, so
        // a --screenshot with no file name after it is ignored.
        if (std::strcmp(argv[i], "--screenshot") == 0) return writeScreenshots(argv[i + 1]) ? 0 : 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto bare = reporter.times.find("BM_BareMeshes");
    const auto game = reporter.times.find("BM_GameFrame");
    // A benchmark filter can leave either one out, and then no ratio is printed. Missing a goal
    // only changes the printed word; the exit code stays 0.
    if (bare != reporter.times.end() && game != reporter.times.end() && bare->second > 0.0) {
        const double ratio = game->second / bare->second;
        std::printf("BM_GameFrame / BM_BareMeshes: %.2fx (goal: at most %.0fx): %s\n", ratio, kMaxRatio,
                    ratio <= kMaxRatio ? "MET" : "NOT MET");
    }
    if (game != reporter.times.end()) {
        const engine::RenderStats& stats = gpu().gameStats;
        std::printf("game frame: %s\n", engine::describe(stats).c_str());
        engine::RenderFrame frame;
        // The benchmark's own frame is gone by now, so the scene fills another one for counting
        // the balls.
        gpu().scene->fill(frame, kWidth, kHeight);
        std::printf("draw calls with %d balls on screen: %d (goal: at most %d): %s\n",
                    ballsOnScreen(frame, gpu().renderer->mesh(engine::BuiltinMesh::Sphere)), stats.drawCalls, kMaxDrawCalls,
                    stats.drawCalls <= kMaxDrawCalls ? "MET" : "NOT MET");
    }
    benchmark::Shutdown();
    return 0;
}
