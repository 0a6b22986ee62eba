#include "engine/render/Renderer.hpp"

#include "engine/render/Font.hpp"
#include "engine/render/GlProgram.hpp"
#include "engine/render/OverlayBuilder.hpp"
#include "engine/render/Shaders.hpp"
#include "engine/render/ShadowFit.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace engine {

using render_detail::BoundingSphere;
using render_detail::GlProgram;
using render_detail::OverlayBuilder;
using render_detail::OverlayVertex;

namespace {

struct MeshVertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};
static_assert(sizeof(MeshVertex) == 28);

struct Instance {
    float model[16];
    float tint[4];  // linear colour, alpha
};
static_assert(sizeof(Instance) == 80);

constexpr GLuint kInstanceFirstAttribute = 3;
constexpr float kShadowNormalOffsetTexels = 1.5f;

constexpr int kMaxLevels = 3;
// A level of detail is used while the mesh's bounding sphere is at least this many pixels across
// on screen (the last level below that).
constexpr std::array<float, kMaxLevels - 1> kLevelMinPixels{200.f, 90.f};

struct GpuLevel {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
};

struct GpuMesh {
    std::array<GpuLevel, kMaxLevels> levels{};
    int levelCount = 0;
    BoundingSphere bounds;
    bool closed = false;  // the coarsest level (the shadow caster) has no open border
    Vector3 boxMin{0.f};  // the finest level's bounding box, in the mesh's own space (outlines grow by it)
    Vector3 boxMax{0.f};
    bool alive = false;
};

struct GpuTexture {
    GLuint id = 0;
    bool alive = false;
};

struct Group {
    std::uint32_t mesh = 0;   // index into meshes
    std::uint32_t level = 0;  // level of detail
    std::uint32_t first = 0;  // first instance
    std::uint32_t count = 0;
    bool mirrored = false;
};

// Lighting is done in linear light with gamma 2 for sRGB (squares and square roots are cheap in shaders
// and look the same as the exact curve for a game's colours).
float toLinear(float c) { return std::max(c, 0.f) * std::max(c, 0.f); }
Vector3 toLinear(Color c) { return {toLinear(c.r), toLinear(c.g), toLinear(c.b)}; }

// The next mipmap level: each texel the average of (up to) four, alpha-weighted so that transparent
// texels do not darken the edges. Empty once the image is 1x1.
PixelImage halfSize(const PixelImage& image) {
    if (image.width <= 1 && image.height <= 1) return {};
    PixelImage half(std::max(1, image.width / 2), std::max(1, image.height / 2));
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            float sum[4] = {0.f, 0.f, 0.f, 0.f};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const auto p = image.at(2 * x + dx, 2 * y + dy);
                    const float a = float(p[3]);
                    for (int c = 0; c < 3; ++c) sum[c] += float(p[std::size_t(c)]) * a;
                    sum[3] += a;
                }
            }
            std::array<std::uint8_t, 4> out{0, 0, 0, std::uint8_t(std::lround(sum[3] / 4.f))};
            for (int c = 0; c < 3 && sum[3] > 0.f; ++c) out[std::size_t(c)] = std::uint8_t(std::lround(sum[c] / sum[3]));
            half.set(x, y, out);
        }
    }
    return half;
}

bool mirrors(const Matrix4& m) { return glm::determinant(glm::mat3(m)) < 0.f; }

// Level of detail by the size of the bounding sphere on screen.
std::uint32_t levelFor(const BoundingSphere& bounds, float depth, int levelCount, float pixelsPerUnit, float nearest) {
    const float pixels = 2.f * bounds.radius * pixelsPerUnit / std::max(depth - bounds.radius, nearest);
    std::uint32_t level = 0;
    while (level + 1 < std::uint32_t(levelCount) && pixels < kLevelMinPixels[level]) ++level;
    return level;
}

float pixelsPerUnitFor(const FrameCamera& camera, int height) {
    return 0.5f * float(height) / std::tan(0.5f * camera.fovY * kDegToRad);
}

float maxScale(const Matrix4& m) {
    return std::sqrt(std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                               glm::dot(Vector3(m[2]), Vector3(m[2]))}));
}

void uniform(GLint location, const Vector3& v) { glUniform3f(location, v.x, v.y, v.z); }
void uniform(GLint location, const Matrix4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

// Grows a buffer to hold `bytes` and fills it; the old storage is orphaned so the driver need not wait.
void streamBuffer(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    if (capacity == 0) return;
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

}  // namespace

struct Renderer::Impl {
    RendererOptions options;
    bool gles = false;
    int samples = 0;

    GlProgram lit;
    GlProgram shadow;
    GlProgram overlay;
    GlProgram sky;
    struct {
        GLint viewProj, shadowMatrix, toLight, shadowNormalOffset, shadowTexel, shadowStrength, lightColor,
            ambientSky, ambientGround, cameraPosition, fogColor, fog;
    } litUniforms{};
    GLint shadowLightViewProj = -1;
    GLint overlayMatrix = -1;

    // Outlines, after the meshes' instances in the shared buffer. Each run of outlines of one group has
    // its masks (the meshes as they are, for the silhouette) and its hulls (grown), each sorted by mesh
    // so that the parts of one piece that share a mesh draw as one instanced draw; the opaque runs come
    // first in outlineRuns, then the blended.
    struct OutlinePart {
        std::uint32_t mesh = 0;
        bool mirrored = false;
        Matrix4 model{1.f};
        Color color;
    };
    struct OutlineRun {
        std::uint32_t maskBegin = 0, maskEnd = 0;  // batches in outlineBatches
        std::uint32_t hullBegin = 0, hullEnd = 0;
    };
    GlProgram outline;
    struct {
        GLint viewProj, cameraPosition, fogColor, fog;
    } outlineUniforms{};
    std::vector<Group> outlineBatches;
    std::vector<OutlineRun> outlineRuns;
    std::size_t opaqueOutlineRuns = 0;
    std::vector<std::uint32_t> outlineScratch;
    std::vector<OutlinePart> outlineParts;
    int outlineStencil = 0;  // the last stencil value a group's mask used this frame
    GLint stencilTarget = -1;  // the framebuffer whose stencil bits were asked for, and the answer
    bool stencilAvailable = false;

    // Slots are never reused, so a handle to a destroyed mesh or texture stays dead instead of naming
    // a newer one. Index 0 is "none".
    std::vector<GpuMesh> meshes{1};
    std::array<MeshId, kBuiltinMeshCount> builtins{};
    std::map<std::pair<float, float>, MeshId> tori;
    std::vector<GpuTexture> textures{1};
    GLuint whiteTexture = 0;
    GLuint atlasTexture = 0;  // both weights' glyphs, regular on the left half, bold on the right
    std::array<std::uint32_t, 2> atlasRevisions{};  // of each half as uploaded
    std::array<bool, 2> atlasUploaded{};

    GLuint shadowTexture = 0;
    GLuint shadowFbo = 0;
    GLuint msaaFbo = 0;
    GLuint msaaColor = 0;
    GLuint msaaDepth = 0;
    int msaaWidth = 0;
    int msaaHeight = 0;

    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;
    GLuint quadIbo = 0;
    std::size_t quadCapacity = 0;  // quads the index buffer covers
    // Three streams of quads: the sky (sky program), the world's flat things and the UI (overlay program).
    static constexpr int kSkyOverlay = 0;
    static constexpr int kWorldOverlay = 1;
    static constexpr int kUiOverlay = 2;
    std::array<GLuint, 3> overlayVao{};
    std::array<GLuint, 3> overlayVbo{};
    std::array<std::size_t, 3> overlayCapacity{};

    // Per-frame scratch, kept between frames so that drawing does not allocate once warm.
    struct Sorted {
        std::uint32_t draw;
        std::uint32_t level;
        bool mirrored;
        float depth;
    };
    struct Caster {
        std::uint32_t draw;
        std::uint32_t mesh;
        bool mirrored;
    };
    std::vector<Sorted> order;
    std::vector<Caster> casterOrder;
    std::vector<std::pair<float, std::uint32_t>> depthOrder;
    std::vector<std::pair<float, std::uint32_t>> billboardOrder;
    std::vector<Instance> instances;
    std::vector<Group> groups;
    std::size_t opaqueGroupCount = 0;
    std::vector<Group> shadowGroups;  // by mesh alone: every level of a mesh casts with its coarsest
    std::vector<BoundingSphere> casterBounds;
    std::vector<BoundingSphere> receiverBounds;
    OverlayBuilder skyOverlay;
    OverlayBuilder worldOverlay;
    OverlayBuilder uiOverlay;

    RenderStats stats;
    GLuint boundProgram = 0;  // what useProgram last bound this frame
    GLint lastTarget = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    Vector2 clipOffset{0.f};  // where the drawn part starts in the target (UI clips are relative to it)
    bool reportedBadMesh = false;

    explicit Impl(RendererOptions opts);
    ~Impl();

    std::array<const GlProgram*, 5> programs() const { return {&lit, &shadow, &overlay, &outline, &sky}; }

    void createShadowMap();
    void createOverlay();
    void ensureMsaa(int width, int height);
    void ensureQuadIndices(std::size_t quads);
    std::uint32_t uploadMesh(std::uint32_t slot, std::span<const MeshData> levels);
    void releaseMesh(GpuMesh& mesh);
    GLuint textureFor(std::uint32_t key);
    void syncAtlas(FontWeight weight);

    void useProgram(const GlProgram& program);
    void pushInstance(const Matrix4& model, Color color);
    void collectDraws(const RenderFrame& frame, Vector3 cameraPosition, Vector3 cameraForward, float pixelsPerUnit);
    void drawGroups(std::span<const Group> list, bool shadowPass);
    void bindInstances(const GpuLevel& level, std::uint32_t first);
    void collectOutlines(const RenderFrame& frame);
    void addOutlineRun(std::span<const std::uint32_t> run, const RenderFrame& frame);
    void drawOutlines(std::size_t begin, std::size_t end, const Matrix4& viewProj, const RenderFrame& frame, bool blended);
    void drawOutlineBatches(std::uint32_t begin, std::uint32_t end);
    bool hasStencil(GLuint framebuffer);
    // Draws a stream of quads with the overlay program (or the sky program when matrix is null).
    void drawOverlay(int which, const OverlayBuilder& builder, const Matrix4* matrix, bool pixelSpace);
};

Renderer::Impl::Impl(RendererOptions opts) : options(opts) {
    gles = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if ((gles && version < 30) || (!gles && version < 33)) {
        throw RenderError(std::string("Renderer: needs OpenGL 3.3 core or OpenGL ES 3.0, the context is ") +
                          reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }
    const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = rendererName.find("llvmpipe") != std::string::npos ||
                          rendererName.find("softpipe") != std::string::npos ||
                          rendererName.find("SwiftShader") != std::string::npos;
    options.shadowTaps = options.shadowTaps <= 1 ? 1 : 4;
    namespace s = render_detail::shaders;
    std::optional<render_detail::ProgramCache> cache;
    if (!options.programCache.empty() && render_detail::ProgramCache::supported()) {
        cache.emplace(options.programCache, render_detail::ProgramCache::currentDriver());
    }
    const render_detail::ProgramCache* kept = cache ? &*cache : nullptr;
    lit = GlProgram("lit", s::kLitVertex, s::kLitFragment, gles,
                    options.shadowTaps == 1 ? "#define SHADOW_ONE_TAP\n" : "", kept);
    shadow = GlProgram("shadow", s::kShadowVertex, s::kShadowFragment, gles, {}, kept);
    overlay = GlProgram("overlay", s::kOverlayVertex, s::kOverlayFragment, gles, {}, kept);
    outline = GlProgram("outline", s::kOutlineVertex, s::kOutlineFragment, gles, {}, kept);
    outlineUniforms = {outline.uniform("uViewProj"), outline.uniform("uCameraPosition"), outline.uniform("uFogColor"),
                       outline.uniform("uFog")};
    sky = GlProgram("sky", s::kSkyVertex, s::kSkyFragment, gles, {}, kept);

    litUniforms = {lit.uniform("uViewProj"),       lit.uniform("uShadowMatrix"),  lit.uniform("uToLight"),
                   lit.uniform("uShadowNormalOffset"), lit.uniform("uShadowTexel"), lit.uniform("uShadowStrength"),
                   lit.uniform("uLightColor"),     lit.uniform("uAmbientSky"),    lit.uniform("uAmbientGround"),
                   lit.uniform("uCameraPosition"), lit.uniform("uFogColor"),      lit.uniform("uFog")};
    glUseProgram(lit.id());
    glUniform1i(lit.uniform("uShadowMap"), 1);
    shadowLightViewProj = shadow.uniform("uLightViewProj");
    overlayMatrix = overlay.uniform("uMatrix");
    glUseProgram(overlay.id());
    glUniform1i(overlay.uniform("uTexture"), 0);
    glUseProgram(0);

    samples = options.msaaSamples;
    if (samples < 0) samples = software ? 0 : 4;
    if (samples > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, int(maxSamples));
        if (samples < 2) samples = 0;
    }

    glGenBuffers(1, &instanceVbo);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    createShadowMap();
    createOverlay();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
}

Renderer::Impl::~Impl() {
    for (GpuMesh& mesh : meshes) releaseMesh(mesh);
    for (GpuTexture& texture : textures) {
        if (texture.alive) glDeleteTextures(1, &texture.id);
    }
    glDeleteTextures(1, &whiteTexture);
    if (atlasTexture != 0) glDeleteTextures(1, &atlasTexture);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &shadowFbo);
    if (msaaFbo != 0) {
        glDeleteFramebuffers(1, &msaaFbo);
        glDeleteRenderbuffers(1, &msaaColor);
        glDeleteRenderbuffers(1, &msaaDepth);
    }
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &quadIbo);
    glDeleteVertexArrays(GLsizei(overlayVao.size()), overlayVao.data());
    glDeleteBuffers(GLsizei(overlayVbo.size()), overlayVbo.data());
}

void Renderer::Impl::createShadowMap() {
    const int size = std::max(64, options.shadowMapSize);
    options.shadowMapSize = size;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // 16-bit depth: the light's box is fitted to what is drawn, a few tens of metres deep, so a step is
    // under a millimetre, far below the bias; half the memory of 24 bits, which are kept in 32.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", unsigned(status));
        throw RenderError(std::string("Renderer: the shadow map framebuffer is incomplete (status ") + code + ")");
    }
}

void Renderer::Impl::createOverlay() {
    glGenBuffers(1, &quadIbo);
    glGenVertexArrays(GLsizei(overlayVao.size()), overlayVao.data());
    glGenBuffers(GLsizei(overlayVbo.size()), overlayVbo.data());
    for (std::size_t i = 0; i < overlayVao.size(); ++i) {
        glBindVertexArray(overlayVao[i]);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo[i]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        const auto stride = GLsizei(sizeof(OverlayVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, shape)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, params)));
    }
    glBindVertexArray(0);
    ensureQuadIndices(1024);
}

void Renderer::Impl::ensureQuadIndices(std::size_t quads) {
    if (quads <= quadCapacity) return;
    quadCapacity = std::max(quads, quadCapacity * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(quadCapacity * 6);
    for (std::uint32_t q = 0; q < std::uint32_t(quadCapacity); ++q) {
        const std::uint32_t v = q * 4;
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    // The index buffer belongs to every overlay vertex array; binding one of them lets us fill it.
    glBindVertexArray(overlayVao[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void Renderer::Impl::ensureMsaa(int width, int height) {
    if (samples == 0 || (msaaFbo != 0 && width == msaaWidth && height == msaaHeight)) return;
    if (msaaFbo == 0) {
        glGenFramebuffers(1, &msaaFbo);
        glGenRenderbuffers(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        SDL_Log("Renderer: %dx multisampling at %dx%d is not available; drawing without it", samples, width, height);
        samples = 0;
    }
    msaaWidth = width;
    msaaHeight = height;
}

std::uint32_t Renderer::Impl::uploadMesh(std::uint32_t slot, std::span<const MeshData> levels) {
    if (levels.empty() || levels.size() > std::size_t(kMaxLevels)) {
        throw RenderError("Renderer: a mesh needs 1 to " + std::to_string(kMaxLevels) + " levels of detail, not " +
                          std::to_string(levels.size()));
    }
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const std::string problem = levels[l].validate();
        if (!problem.empty()) {
            throw RenderError("Renderer: cannot upload mesh" +
                              (levels.size() > 1 ? " level " + std::to_string(l) : std::string()) + ": " + problem);
        }
    }
    if (slot == 0) {
        slot = std::uint32_t(meshes.size());
        meshes.emplace_back();
    }
    GpuMesh& mesh = meshes[slot];
    for (int l = int(levels.size()); l < mesh.levelCount; ++l) {
        GpuLevel& unused = mesh.levels[std::size_t(l)];
        glDeleteVertexArrays(1, &unused.vao);
        glDeleteBuffers(1, &unused.vbo);
        glDeleteBuffers(1, &unused.ibo);
        unused = GpuLevel{};
    }
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> sequential;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const MeshData& data = levels[l];
        vertices.resize(data.positions.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            MeshVertex& v = vertices[i];
            std::memcpy(v.position, &data.positions[i].x, sizeof v.position);
            std::memcpy(v.normal, &data.normals[i].x, sizeof v.normal);
            const auto c = render_detail::packColor(data.colors.empty() ? Color::white() : data.colors[i]);
            std::copy(c.begin(), c.end(), v.color);
        }
        const std::vector<std::uint32_t>* indices = &data.indices;
        if (data.indices.empty()) {
            sequential.resize(data.positions.size());
            for (std::uint32_t i = 0; i < sequential.size(); ++i) sequential[i] = i;
            indices = &sequential;
        }
        GpuLevel& level = mesh.levels[l];
        if (level.vao == 0) {
            glGenVertexArrays(1, &level.vao);
            glGenBuffers(1, &level.vbo);
            glGenBuffers(1, &level.ibo);
        }
        glBindVertexArray(level.vao);
        glBindBuffer(GL_ARRAY_BUFFER, level.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
        const auto stride = GLsizei(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, level.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices->size() * sizeof(std::uint32_t)), indices->data(),
                     GL_STATIC_DRAW);
        // The per-instance attributes read the shared instance buffer; their offsets are set per draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint k = 0; k < 5; ++k) {
            glEnableVertexAttribArray(kInstanceFirstAttribute + k);
            glVertexAttribDivisor(kInstanceFirstAttribute + k, 1);
        }
        glBindVertexArray(0);
        level.indexCount = GLsizei(indices->size());
    }
    mesh.levelCount = int(levels.size());
    levels[0].boundingSphere(mesh.bounds.centre, mesh.bounds.radius);
    mesh.closed = levels.back().isClosed();
    mesh.boxMin = mesh.boxMax = levels[0].positions.empty() ? Vector3{0.f} : levels[0].positions[0];
    for (const Vector3& p : levels[0].positions) {
        mesh.boxMin = glm::min(mesh.boxMin, p);
        mesh.boxMax = glm::max(mesh.boxMax, p);
    }
    mesh.alive = true;
    return slot;
}

void Renderer::Impl::releaseMesh(GpuMesh& mesh) {
    for (GpuLevel& level : mesh.levels) {
        if (level.vao != 0) {
            glDeleteVertexArrays(1, &level.vao);
            glDeleteBuffers(1, &level.vbo);
            glDeleteBuffers(1, &level.ibo);
        }
    }
    mesh = GpuMesh{};
}

void Renderer::Impl::syncAtlas(FontWeight weight) {
    const auto column = std::size_t(render_detail::atlasColumn(weight));
    Font& font = Font::standard(weight);
    if (atlasUploaded[column] && atlasRevisions[column] == font.atlasRevision()) return;
    const int size = font.atlasSize();
    glActiveTexture(GL_TEXTURE0);
    if (atlasTexture == 0) {
        // One texture for both weights, so that text of either weight shares a batch.
        glGenTextures(1, &atlasTexture);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 2 * size, size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    } else {
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
    }
    // Only the rows the glyphs reach: the rest of the texture is never sampled, and left unwritten it
    // costs no memory on a driver that keeps textures in ours.
    const int rows = font.atlasRows();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (rows > 0) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(column) * size, 0, size, rows, GL_RED, GL_UNSIGNED_BYTE,
                        font.atlasPixels().data());
    }
    atlasRevisions[column] = font.atlasRevision();
    atlasUploaded[column] = true;
}

GLuint Renderer::Impl::textureFor(std::uint32_t key) {
    if (key == render_detail::kAtlasKey) return atlasTexture;
    if (key != render_detail::kNoTexture && key < textures.size() && textures[key].alive) return textures[key].id;
    return whiteTexture;
}

void Renderer::Impl::useProgram(const GlProgram& program) {
    if (program.id() == boundProgram) return;
    glUseProgram(program.id());
    boundProgram = program.id();
    ++stats.programSwitches;
}

void Renderer::Impl::pushInstance(const Matrix4& model, Color color) {
    Instance instance;
    std::memcpy(instance.model, glm::value_ptr(model), sizeof instance.model);
    const Vector3 tint = toLinear(color);
    instance.tint[0] = tint.x;
    instance.tint[1] = tint.y;
    instance.tint[2] = tint.z;
    instance.tint[3] = color.a;
    instances.push_back(instance);
}

void Renderer::Impl::collectDraws(const RenderFrame& frame, Vector3 cameraPosition, Vector3 cameraForward,
                                  float pixelsPerUnit) {
    order.clear();
    casterOrder.clear();
    depthOrder.clear();
    instances.clear();
    groups.clear();
    shadowGroups.clear();
    casterBounds.clear();
    receiverBounds.clear();

    const auto& draws = frame.meshes;
    const float nearest = std::max(frame.camera.nearPlane, 1e-3f);
    for (std::uint32_t i = 0; i < draws.size(); ++i) {
        const MeshDraw& draw = draws[i];
        const std::uint32_t slot = draw.mesh.value;
        if (slot == 0 || slot >= meshes.size() || !meshes[slot].alive) {
            if (!reportedBadMesh) {
                SDL_Log("Renderer: a mesh draw names mesh %u, which does not exist; such draws are skipped", slot);
                reportedBadMesh = true;
            }
            continue;
        }
        const GpuMesh& mesh = meshes[slot];
        const BoundingSphere bounds{Vector3(draw.model * glm::vec4(mesh.bounds.centre, 1.f)),
                                    mesh.bounds.radius * maxScale(draw.model)};
        const bool mirrored = mirrors(draw.model);
        receiverBounds.push_back(bounds);
        if (draw.castsShadow) {
            casterBounds.push_back(bounds);
            casterOrder.push_back(Caster{i, slot, mirrored});
        }
        const float depth = glm::dot(bounds.centre - cameraPosition, cameraForward);
        if (draw.color.a < 1.f || draw.blended) {
            depthOrder.emplace_back(depth, i);
            continue;
        }
        order.push_back(Sorted{i, levelFor(bounds, depth, mesh.levelCount, pixelsPerUnit, nearest), mirrored, depth});
    }
    // Opaque: grouped by mirroring, mesh and level, then near to far so that hidden pixels are rejected
    // before they are shaded. The colour is the instance's own, so balls of every colour share a draw.
    std::sort(order.begin(), order.end(), [&](const Sorted& a, const Sorted& b) {
        if (a.mirrored != b.mirrored) return b.mirrored;
        const std::uint32_t ma = draws[a.draw].mesh.value;
        const std::uint32_t mb = draws[b.draw].mesh.value;
        if (ma != mb) return ma < mb;
        if (a.level != b.level) return a.level < b.level;
        return a.depth < b.depth;
    });
    for (const Sorted& sorted : order) {
        const MeshDraw& draw = draws[sorted.draw];
        if (groups.empty() || groups.back().mesh != draw.mesh.value || groups.back().level != sorted.level ||
            groups.back().mirrored != sorted.mirrored) {
            groups.push_back(Group{draw.mesh.value, sorted.level, std::uint32_t(instances.size()), 0, sorted.mirrored});
        }
        ++groups.back().count;
        pushInstance(draw.model, draw.color);
    }
    opaqueGroupCount = groups.size();
    // Blended: far to near at full detail; neighbours in that order that share a mesh draw as one
    // (instances are drawn in order, so they still layer far to near).
    std::sort(depthOrder.begin(), depthOrder.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, index] : depthOrder) {
        const MeshDraw& draw = draws[index];
        const bool mirrored = mirrors(draw.model);
        if (groups.size() == opaqueGroupCount || groups.back().mesh != draw.mesh.value || groups.back().mirrored != mirrored) {
            groups.push_back(Group{draw.mesh.value, 0, std::uint32_t(instances.size()), 0, mirrored});
        }
        ++groups.back().count;
        pushInstance(draw.model, draw.color);
    }
    // Shadow casters, opaque and blended alike, by mirroring and mesh: each mesh casts at its coarsest
    // level, so one draw per mesh covers every level of detail it is seen at. The map holds the nearest
    // depth whatever the order.
    std::sort(casterOrder.begin(), casterOrder.end(), [](const Caster& a, const Caster& b) {
        if (a.mirrored != b.mirrored) return b.mirrored;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.draw < b.draw;
    });
    for (const Caster& caster : casterOrder) {
        if (shadowGroups.empty() || shadowGroups.back().mesh != caster.mesh || shadowGroups.back().mirrored != caster.mirrored) {
            const auto coarsest = std::uint32_t(meshes[caster.mesh].levelCount - 1);
            shadowGroups.push_back(Group{caster.mesh, coarsest, std::uint32_t(instances.size()), 0, caster.mirrored});
        }
        ++shadowGroups.back().count;
        pushInstance(draws[caster.draw].model, draws[caster.draw].color);
    }
}

void Renderer::Impl::bindInstances(const GpuLevel& level, std::uint32_t first) {
    const auto stride = GLsizei(sizeof(Instance));
    glBindVertexArray(level.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t base = std::size_t(first) * sizeof(Instance);
    for (GLuint k = 0; k < 4; ++k) {
        glVertexAttribPointer(kInstanceFirstAttribute + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
    }
    glVertexAttribPointer(kInstanceFirstAttribute + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, tint)));
}

void Renderer::Impl::drawGroups(std::span<const Group> list, bool shadowPass) {
    bool mirroredState = false;
    bool culling = false;  // in the shadow pass, which starts without culling
    glFrontFace(GL_CW);
    for (const Group& group : list) {
        const auto count = GLsizei(group.count);
        if (count == 0) continue;
        const GpuMesh& mesh = meshes[group.mesh];
        if (group.mirrored != mirroredState) {
            mirroredState = group.mirrored;
            glFrontFace(mirroredState ? GL_CCW : GL_CW);
        }
        if (shadowPass && mesh.closed != culling) {
            culling = mesh.closed;
            if (culling) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
        // Shadows are soft and small: the coarsest level draws them.
        const GpuLevel& level = mesh.levels[std::size_t(shadowPass ? mesh.levelCount - 1 : int(group.level))];
        bindInstances(level, group.first);
        glDrawElementsInstanced(GL_TRIANGLES, level.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        ++(shadowPass ? stats.shadowDraws : stats.meshDraws);
        stats.triangles += int(level.indexCount / 3) * int(count);
    }
    glFrontFace(GL_CW);
    if (culling) glDisable(GL_CULL_FACE);
}

// --- outlines -----------------------------------------------------------------------------------------
// Each outline is the mesh drawn again, grown about its bounding box's centre so that every side moves
// out by the outline's width in world units. A group's meshes first mark their joint silhouette in the
// stencil buffer; the grown hulls then draw only outside it, so the border runs round the whole piece
// and never across it. Without a stencil buffer the hulls draw with their front faces culled instead
// (the classic inverted hull: the meshes hide it but for a border, with lines between the parts too).
// Inside a group the order of the parts does not show (the masks only mark the stencil; the hulls are
// depth-tested and of one colour), so parts that share a mesh are drawn as one instanced draw.

void Renderer::Impl::collectOutlines(const RenderFrame& frame) {
    outlineBatches.clear();
    outlineRuns.clear();
    auto valid = [&](const OutlineDraw& draw) {
        const std::uint32_t slot = draw.mesh.value;
        return slot != 0 && slot < meshes.size() && meshes[slot].alive && draw.color.a > 0.f && draw.width > 0.f;
    };
    // Opaque outlines first, then the fading ones; each list split into runs of one group.
    for (const bool blendedPass : {false, true}) {
        outlineScratch.clear();
        for (std::uint32_t i = 0; i < frame.outlines.size(); ++i) {
            const OutlineDraw& draw = frame.outlines[i];
            if (valid(draw) && (draw.color.a < 1.f) == blendedPass) outlineScratch.push_back(i);
        }
        for (std::size_t first = 0; first < outlineScratch.size();) {
            std::size_t last = first;
            const std::uint32_t group = frame.outlines[outlineScratch[first]].group;
            while (last < outlineScratch.size() && frame.outlines[outlineScratch[last]].group == group) ++last;
            addOutlineRun(std::span(outlineScratch).subspan(first, last - first), frame);
            first = last;
        }
        if (!blendedPass) opaqueOutlineRuns = outlineRuns.size();
    }
}

void Renderer::Impl::addOutlineRun(std::span<const std::uint32_t> run, const RenderFrame& frame) {
    auto hull = [&](const OutlineDraw& draw, const GpuMesh& mesh) {
        const Vector3 centre = (mesh.boxMin + mesh.boxMax) * 0.5f;
        const Vector3 extent = mesh.boxMax - mesh.boxMin;
        Vector3 grow{1.f};
        for (int axis = 0; axis < 3; ++axis) {
            const float worldExtent = extent[axis] * glm::length(Vector3(draw.model[axis]));
            // A flat axis (a plane) has no thickness to grow.
            if (worldExtent > 1e-4f) grow[axis] = 1.f + 2.f * draw.width / worldExtent;
        }
        return draw.model * glm::translate(Matrix4{1.f}, centre) * glm::scale(Matrix4{1.f}, grow) *
               glm::translate(Matrix4{1.f}, -centre);
    };
    // The parts in batches of one mesh (and, for the hulls, one winding: they are drawn with culling);
    // returns where the batches end.
    auto addBatches = [&](bool byWinding) {
        std::stable_sort(outlineParts.begin(), outlineParts.end(), [&](const OutlinePart& a, const OutlinePart& b) {
            if (byWinding && a.mirrored != b.mirrored) return b.mirrored;
            return a.mesh < b.mesh;
        });
        const std::size_t begin = outlineBatches.size();
        for (const OutlinePart& part : outlineParts) {
            const bool mirrored = byWinding && part.mirrored;
            if (outlineBatches.size() == begin || outlineBatches.back().mesh != part.mesh ||
                outlineBatches.back().mirrored != mirrored) {
                outlineBatches.push_back(Group{part.mesh, 0, std::uint32_t(instances.size()), 0, mirrored});
            }
            ++outlineBatches.back().count;
            pushInstance(part.model, part.color);
        }
        return std::uint32_t(outlineBatches.size());
    };
    OutlineRun entry;
    // The masks: the meshes as they are (drawn without culling, so the winding does not matter).
    entry.maskBegin = std::uint32_t(outlineBatches.size());
    outlineParts.clear();
    for (std::uint32_t index : run) {
        const OutlineDraw& draw = frame.outlines[index];
        outlineParts.push_back(OutlinePart{draw.mesh.value, false, draw.model, draw.color});
    }
    entry.maskEnd = entry.hullBegin = addBatches(false);
    outlineParts.clear();
    for (std::uint32_t index : run) {
        const OutlineDraw& draw = frame.outlines[index];
        const Matrix4 grown = hull(draw, meshes[draw.mesh.value]);
        outlineParts.push_back(OutlinePart{draw.mesh.value, mirrors(grown), grown, draw.color});
    }
    entry.hullEnd = addBatches(true);
    outlineRuns.push_back(entry);
}

bool Renderer::Impl::hasStencil(GLuint framebuffer) {
    if (GLint(framebuffer) == stencilTarget) return stencilAvailable;
    stencilTarget = GLint(framebuffer);
    const GLenum attachment = framebuffer == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    GLint bits = 0;
    if (type != GL_NONE) {
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits);
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    stencilAvailable = bits >= 8;
    return stencilAvailable;
}

void Renderer::Impl::drawOutlineBatches(std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t b = begin; b < end; ++b) {
        const Group& batch = outlineBatches[b];
        glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
        const GpuLevel& level = meshes[batch.mesh].levels[0];
        bindInstances(level, batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, level.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(batch.count));
        ++stats.drawCalls;
        ++stats.outlineDraws;
        stats.triangles += int(level.indexCount / 3) * int(batch.count);
    }
}

// Leaves depth testing on with LESS, culling on for back faces, colour writes on, and depth writes on
// for opaque outlines, off for blended ones.
void Renderer::Impl::drawOutlines(std::size_t begin, std::size_t end, const Matrix4& viewProj, const RenderFrame& frame,
                                  bool blended) {
    if (begin >= end) return;
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    const bool stencil = hasStencil(GLuint(framebuffer));
    useProgram(outline);
    uniform(outlineUniforms.viewProj, viewProj);
    uniform(outlineUniforms.cameraPosition, frame.camera.position);
    uniform(outlineUniforms.fogColor, toLinear(frame.sky.horizon));
    if (const SkyGradient& sky = frame.sky; sky.fogEnd > sky.fogStart) {
        glUniform2f(outlineUniforms.fog, sky.fogStart, 1.f / (sky.fogEnd - sky.fogStart));
    } else {
        glUniform2f(outlineUniforms.fog, 0.f, 0.f);
    }
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    if (!stencil) {
        glCullFace(GL_FRONT);
        for (std::size_t i = begin; i < end; ++i) drawOutlineBatches(outlineRuns[i].hullBegin, outlineRuns[i].hullEnd);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    for (std::size_t i = begin; i < end; ++i) {
        const OutlineRun& run = outlineRuns[i];
        if (outlineStencil == 255) {
            glClear(GL_STENCIL_BUFFER_BIT);
            outlineStencil = 0;
        }
        const GLint value = ++outlineStencil;
        // The group's whole silhouette, hidden parts included, into the stencil only.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_ALWAYS);
        glDisable(GL_CULL_FACE);
        glStencilFunc(GL_ALWAYS, value, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        drawOutlineBatches(run.maskBegin, run.maskEnd);
        // The grown hulls' near sides, outside the silhouette, depth-tested against the scene.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(blended ? GL_FALSE : GL_TRUE);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glStencilFunc(GL_NOTEQUAL, value, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        drawOutlineBatches(run.hullBegin, run.hullEnd);
    }
    glDisable(GL_STENCIL_TEST);
    glFrontFace(GL_CW);
}

// --- overlays ---------------------------------------------------------------------------------------

void Renderer::Impl::drawOverlay(int which, const OverlayBuilder& builder, const Matrix4* matrix, bool pixelSpace) {
    if (builder.batches().empty()) return;
    const auto slot = std::size_t(which);
    ensureQuadIndices(builder.quadCount());
    streamBuffer(GL_ARRAY_BUFFER, overlayVbo[slot], overlayCapacity[slot], builder.vertices().data(),
                 builder.vertices().size() * sizeof(OverlayVertex));
    if (matrix != nullptr) {
        useProgram(overlay);
        uniform(overlayMatrix, *matrix);
    } else {
        useProgram(sky);
    }
    glBindVertexArray(overlayVao[slot]);
    glActiveTexture(GL_TEXTURE0);
    bool scissor = false;
    for (const render_detail::OverlayBatch& batch : builder.batches()) {
        if (batch.clipped && pixelSpace) {
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            // Clips are in the drawn part's pixels; the scissor is in the target's.
            const int x0 = int(std::floor(batch.clip.x + clipOffset.x));
            const int y0 = int(std::floor(batch.clip.y + clipOffset.y));
            const int x1 = int(std::ceil(batch.clip.x + batch.clip.width + clipOffset.x));
            const int y1 = int(std::ceil(batch.clip.y + batch.clip.height + clipOffset.y));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        glBindTexture(GL_TEXTURE_2D, textureFor(batch.textureKey));
        glDrawElements(GL_TRIANGLES, GLsizei(batch.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(batch.firstQuad) * 6 * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        ++stats.overlayDraws;
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    stats.overlayQuads += int(builder.quadCount());
}

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>(options)) {}
Renderer::~Renderer() = default;

MeshId Renderer::mesh(BuiltinMesh which) {
    MeshId& id = impl_->builtins[std::size_t(which)];
    if (!id) {
        const std::vector<MeshData> levels = makeBuiltinMeshLevels(which);
        id = createMesh(levels);
    }
    return id;
}

MeshId Renderer::torusMesh(float majorRadius, float minorRadius) {
    const auto key = std::make_pair(majorRadius, minorRadius);
    auto found = impl_->tori.find(key);
    if (found != impl_->tori.end()) return found->second;
    const std::vector<MeshData> levels = makeTorusLevels(majorRadius, minorRadius);
    const MeshId id = createMesh(levels);
    impl_->tori.emplace(key, id);
    return id;
}

MeshId Renderer::createMesh(const MeshData& data) { return MeshId{impl_->uploadMesh(0, std::span(&data, 1))}; }

MeshId Renderer::createMesh(std::span<const MeshData> levels) { return MeshId{impl_->uploadMesh(0, levels)}; }

void Renderer::updateMesh(MeshId mesh, const MeshData& data) {
    if (mesh.value == 0 || mesh.value >= impl_->meshes.size() || !impl_->meshes[mesh.value].alive) {
        throw RenderError("Renderer: updateMesh: mesh " + std::to_string(mesh.value) + " does not exist");
    }
    impl_->uploadMesh(mesh.value, std::span(&data, 1));
}

void Renderer::destroyMesh(MeshId mesh) {
    if (mesh.value == 0 || mesh.value >= impl_->meshes.size() || !impl_->meshes[mesh.value].alive) return;
    impl_->releaseMesh(impl_->meshes[mesh.value]);
    for (MeshId& builtin : impl_->builtins) {
        if (builtin == mesh) builtin = MeshId{};
    }
    std::erase_if(impl_->tori, [&](const auto& entry) { return entry.second == mesh; });
}

TextureId Renderer::createTexture(const PixelImage& image, bool smooth) {
    if (image.empty() || image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        throw RenderError("Renderer: createTexture: the image is empty or its pixels do not match " +
                          std::to_string(image.width) + "x" + std::to_string(image.height));
    }
    const auto slot = std::uint32_t(impl_->textures.size());
    impl_->textures.emplace_back();
    GpuTexture& texture = impl_->textures[slot];
    glGenTextures(1, &texture.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    int levels = 1;
    if (smooth) {
        // Mipmaps made here: glGenerateMipmap costs a shader compile on a software rasteriser.
        PixelImage level = halfSize(image);
        for (; !level.empty(); level = halfSize(level), ++levels) {
            glTexImage2D(GL_TEXTURE_2D, levels, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.rgba.data());
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.alive = true;
    return TextureId{slot};
}

std::optional<TextureId> Renderer::loadTexture(const std::string& path, std::string* error) {
    std::optional<PixelImage> image = PixelImage::loadFile(path, error);
    if (!image) return std::nullopt;
    return createTexture(*image);
}

void Renderer::destroyTexture(TextureId texture) {
    if (texture.value == 0 || texture.value >= impl_->textures.size() || !impl_->textures[texture.value].alive) return;
    glDeleteTextures(1, &impl_->textures[texture.value].id);
    impl_->textures[texture.value] = GpuTexture{};
}

void Renderer::render(const RenderFrame& frame, int width, int height) {
    render(frame, width, height, PixelRect{0.f, 0.f, float(width), float(height)}, Color{0.f, 0.f, 0.f, 1.f});
}

void Renderer::render(const RenderFrame& frame, int targetWidth, int targetHeight, PixelRect viewport, Color barColor) {
    Impl& r = *impl_;
    r.stats = RenderStats{};
    r.boundProgram = 0;  // other code may have bound programs since the last frame
    if (targetWidth <= 0 || targetHeight <= 0) return;
    // The drawn part in whole pixels, inside the target; below, width and height are its size.
    const int originX = std::clamp(int(std::lround(viewport.x)), 0, targetWidth - 1);
    const int originY = std::clamp(int(std::lround(viewport.y)), 0, targetHeight - 1);
    const int width = std::clamp(int(std::lround(viewport.width)), 1, targetWidth - originX);
    const int height = std::clamp(int(std::lround(viewport.height)), 1, targetHeight - originY);
    const bool bars = originX != 0 || originY != 0 || width != targetWidth || height != targetHeight;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    r.lastTarget = target;
    r.lastWidth = targetWidth;
    r.lastHeight = targetHeight;
    r.clipOffset = {float(originX), float(originY)};
    if (bars) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, targetWidth, targetHeight);
        glClearColor(barColor.r, barColor.g, barColor.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Camera.
    const FrameCamera& camera = frame.camera;
    const float aspect = float(width) / float(height);
    const Vector3 forward = camera.rotation * kForward;
    const Vector3 up = camera.rotation * kUp;
    const Vector3 right = camera.rotation * kRight;
    const Matrix4 view = glm::lookAtLH(camera.position, camera.position + forward, up);
    const Matrix4 projection = glm::perspectiveLH_NO(camera.fovY * kDegToRad, aspect, camera.nearPlane, camera.farPlane);
    const Matrix4 viewProj = projection * view;

    // What to draw, grouped, and where the shadow map looks.
    const float pixelsPerUnit = pixelsPerUnitFor(camera, height);
    r.collectDraws(frame, camera.position, forward, pixelsPerUnit);
    r.stats.meshInstances = int(r.order.size() + r.depthOrder.size());
    r.stats.shadowCasters = int(r.casterBounds.size());
    r.collectOutlines(frame);
    const render_detail::ShadowFit fit = render_detail::fitShadow(camera, aspect, frame.light, r.casterBounds,
                                                                  r.receiverBounds, r.options.shadowMapSize);
    streamBuffer(GL_ARRAY_BUFFER, r.instanceVbo, r.instanceCapacity, r.instances.data(),
                 r.instances.size() * sizeof(Instance));

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    // 1. Shadow map.
    if (fit.active) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
        glViewport(0, 0, r.options.shadowMapSize, r.options.shadowMapSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDepthFunc(GL_LESS);
        // Closed meshes cast with their front faces only (from the light, nothing of them is nearer than
        // those, so the map is the same at about half the triangles); single-sided planes and quads cast
        // from both sides.
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.f);
        r.useProgram(r.shadow);
        uniform(r.shadowLightViewProj, fit.lightViewProj);
        r.drawGroups(r.shadowGroups, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // 2. The scene target: sky, then opaque meshes.
    r.ensureMsaa(width, height);
    const bool multisampled = r.samples > 0;
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? r.msaaFbo : GLuint(target));
    // The multisampled target is the drawn part's size; the window's own framebuffer is drawn in place.
    const int sceneX = multisampled ? 0 : originX;
    const int sceneY = multisampled ? 0 : originY;
    glViewport(sceneX, sceneY, width, height);
    const Color clearColor = frame.sky.horizon;
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.f);
    if (bars && !multisampled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(originX, originY, width, height);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);  // the stencil: outlines
    glDisable(GL_SCISSOR_TEST);

    // 2a. Sky first, over the whole view: it is opaque and writes no depth, so the meshes simply cover
    // it. Drawn last behind everything it would cost a depth test on every pixel of the screen, which a
    // software rasteriser pays in full (about 6 % of the frame's processor time); drawn first the
    // pixels are the same.
    r.skyOverlay.clear();
    if (!frame.sceneHidden) r.skyOverlay.addSky(frame.sky, glm::inverse(viewProj));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    r.drawOverlay(Impl::kSkyOverlay, r.skyOverlay, nullptr, false);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    // 2b. Opaque meshes.
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    const FrameLight& light = frame.light;
    const float lightLength = glm::length(light.direction);
    const Vector3 toLight = lightLength > 1e-6f ? -light.direction / lightLength : kUp;
    const Vector3 ambient = toLinear(light.ambient);
    r.useProgram(r.lit);
    uniform(r.litUniforms.viewProj, viewProj);
    uniform(r.litUniforms.shadowMatrix, fit.shadowMatrix);
    uniform(r.litUniforms.toLight, toLight);
    glUniform1f(r.litUniforms.shadowNormalOffset, fit.texelWorldSize * kShadowNormalOffsetTexels);
    glUniform2f(r.litUniforms.shadowTexel, 1.f / float(r.options.shadowMapSize), 1.f / float(r.options.shadowMapSize));
    glUniform1f(r.litUniforms.shadowStrength, fit.active ? clamp01(light.shadowStrength) : 0.f);
    uniform(r.litUniforms.lightColor, toLinear(light.color) * light.intensity);
    uniform(r.litUniforms.ambientSky, ambient);
    uniform(r.litUniforms.ambientGround, ambient * 0.55f);
    uniform(r.litUniforms.cameraPosition, camera.position);
    uniform(r.litUniforms.fogColor, toLinear(frame.sky.horizon));
    if (const SkyGradient& sky = frame.sky; sky.fogEnd > sky.fogStart) {
        glUniform2f(r.litUniforms.fog, sky.fogStart, 1.f / (sky.fogEnd - sky.fogStart));
    } else {
        glUniform2f(r.litUniforms.fog, 0.f, 0.f);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r.shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    r.drawGroups(std::span(r.groups).first(r.opaqueGroupCount), false);
    // Opaque outlines, round their meshes (the state after them is the state before).
    r.outlineStencil = 0;
    r.drawOutlines(0, r.opaqueOutlineRuns, viewProj, frame, false);

    // The flat things, built on the CPU while the shadow map, the sky and the opaque meshes are drawn:
    // the flush lets a software rasteriser's threads start on them meanwhile (on the first frame this
    // also hides the shader builds of the passes below, and the font's start-up).
    glFlush();
    r.worldOverlay.clear();
    for (const PolylineDraw& line : frame.polylines) {
        if (std::size_t(line.first) + line.count > frame.polylinePoints.size()) continue;
        r.worldOverlay.addRibbon(std::span(frame.polylinePoints).subspan(line.first, line.count), line.width, line.color,
                                 camera.position);
    }
    std::array<bool, 2> weightsUsed{};
    for (const TextLabelDraw& label : frame.labels) {
        weightsUsed[label.weight == FontWeight::Bold ? 1 : 0] = true;
        Font& font = Font::standard(label.weight);
        Matrix4 placement = trs(label.position, label.rotation, Vector3{1.f});
        if (label.centred) {
            const Vector2 size = font.measure(label.text, label.height);
            const float top = font.metrics(label.height).ascent;
            placement = placement * glm::translate(Matrix4{1.f}, Vector3{0.f, size.y * 0.5f - top, 0.f});
        }
        r.worldOverlay.addText(font, label.text, label.height,
                               label.centred ? HorizontalAlign::Centre : HorizontalAlign::Left, label.color, placement,
                               label.weight, nullptr);
    }
    // Particles far to near, so that blending layers them right.
    r.billboardOrder.clear();
    for (std::uint32_t i = 0; i < frame.billboards.size(); ++i) {
        r.billboardOrder.emplace_back(glm::dot(frame.billboards[i].position - camera.position, forward), i);
    }
    std::sort(r.billboardOrder.begin(), r.billboardOrder.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, index] : r.billboardOrder) {
        if (depth > 0.f) r.worldOverlay.addBillboard(frame.billboards[index], right, up);
    }
    r.uiOverlay.clear();
    for (const UiDraw& item : frame.ui) {
        if (item.alpha <= 0.f || item.color.a <= 0.f) continue;
        r.uiOverlay.beginItem();
        if (item.kind == UiDraw::Kind::Rect) {
            r.uiOverlay.addUiRect(item);
        } else if (!item.text.empty()) {
            weightsUsed[item.weight == FontWeight::Bold ? 1 : 0] = true;
            r.uiOverlay.addText(Font::standard(item.weight), item.text, item.pixelSize, item.align,
                                item.color.withAlpha(item.color.a * item.alpha),
                                glm::translate(Matrix4{1.f}, Vector3{item.position, 0.f}),
                                item.weight, item.clipped ? &item.clip : nullptr);
        }
        r.uiOverlay.endItem();
    }
    // Items that do not overlap may draw in any order: those of one texture draw together.
    r.uiOverlay.sortItems();
    glActiveTexture(GL_TEXTURE0);
    if (weightsUsed[0]) r.syncAtlas(FontWeight::Regular);
    if (weightsUsed[1]) r.syncAtlas(FontWeight::Bold);

    // 3. From here on one pipeline state serves (depth-tested with LEQUAL, not writing depth, blended),
    // so a software rasteriser compiles one variant of the overlay shader for the world's flat things
    // and the UI.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // Blended outlines (fading ones), before the blended meshes.
    if (r.opaqueOutlineRuns < r.outlineRuns.size()) {
        r.drawOutlines(r.opaqueOutlineRuns, r.outlineRuns.size(), viewProj, frame, true);
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
    }

    // 4. Blended meshes, far to near.
    if (r.opaqueGroupCount < r.groups.size()) {
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        r.useProgram(r.lit);
        r.drawGroups(std::span(r.groups).subspan(r.opaqueGroupCount), false);
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
    }

    // 5. Ribbons, 3D text and particles: depth-tested against the scene, not writing depth.
    r.drawOverlay(Impl::kWorldOverlay, r.worldOverlay, &viewProj, false);

    if (multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
        glBlitFramebuffer(0, 0, width, height, originX, originY, originX + width, originY + height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    }
    glViewport(originX, originY, width, height);

    // 6. UI, in list order, in pixels from the bottom-left. It lies on the near plane (depth 0), so the
    // LEQUAL depth test passes everywhere whatever the depth buffer holds.
    const Matrix4 onNearPlane = glm::translate(Matrix4{1.f}, Vector3{0.f, 0.f, -1.f});
    const Matrix4 pixels = onNearPlane * glm::ortho(0.f, float(width), 0.f, float(height), -1.f, 1.f);
    r.drawOverlay(Impl::kUiOverlay, r.uiOverlay, &pixels, true);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    r.boundProgram = 0;
}

PixelImage Renderer::readPixels() const {
    const Impl& r = *impl_;
    PixelImage image(r.lastWidth, r.lastHeight);
    if (image.empty()) return image;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(r.lastTarget));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    // The frame is opaque whatever the framebuffer kept in its alpha channel.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool Renderer::capturePng(const std::string& path, std::string* error) const {
    const PixelImage image = readPixels();
    if (image.empty()) {
        if (error) *error = "Renderer: capturePng " + path + ": nothing has been rendered yet";
        return false;
    }
    return image.writePng(path, error);
}

std::string describe(const RenderStats& s) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%d draw calls (shadow %d, meshes %d, outlines %d, flat %d), %d program switches, %d mesh instances, "
                  "%d triangles, %d flat quads",
                  s.drawCalls, s.shadowDraws, s.meshDraws, s.outlineDraws, s.overlayDraws, s.programSwitches,
                  s.meshInstances, s.triangles, s.overlayQuads);
    return line;
}

int Renderer::levelOfDetail(const MeshDraw& draw, const FrameCamera& camera, int height) const {
    const std::uint32_t slot = draw.mesh.value;
    if (slot == 0 || slot >= impl_->meshes.size() || !impl_->meshes[slot].alive) return 0;
    const GpuMesh& mesh = impl_->meshes[slot];
    const BoundingSphere bounds{Vector3(draw.model * glm::vec4(mesh.bounds.centre, 1.f)),
                                mesh.bounds.radius * maxScale(draw.model)};
    const float depth = glm::dot(bounds.centre - camera.position, camera.rotation * kForward);
    return int(levelFor(bounds, depth, mesh.levelCount, pixelsPerUnitFor(camera, height),
                        std::max(camera.nearPlane, 1e-3f)));
}

const RenderStats& Renderer::stats() const { return impl_->stats; }
bool Renderer::isGles() const { return impl_->gles; }
int Renderer::programCount() const { return int(impl_->programs().size()); }
int Renderer::programsFromCache() const {
    int count = 0;
    for (const GlProgram* program : impl_->programs()) count += program->fromCache() ? 1 : 0;
    return count;
}
int Renderer::msaaSamples() const { return impl_->samples; }

}  // namespace engine
