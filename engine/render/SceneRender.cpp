/*
 * Links the drawing components to scene files, to play and to the renderer. The describe functions
 * and the codecs tie field names to members, and registerRenderTypes enters them once into the
 * shared type registry, which the particle settings loader reads, so registration has to come
 * before loading. During play a ParticleEffect copies its settings into its own simulation and
 * advances it in update. For each frame collectSceneDraws then copies the state of the active
 * components into a RenderFrame, turning mesh names into ids through a cache that spriteTexture
 * shares.
 */
#include "engine/render/SceneRender.hpp"

#include "engine/platform/Assets.hpp"
#include "engine/render/CameraBrain.hpp"
#include "engine/render/Outline.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "engine/platform/Log.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

// --- component fields -----------------------------------------------------------------------------

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("torusMajor", &MeshRenderer::torusMajor)
        .field("torusMinor", &MeshRenderer::torusMinor)
        .field("material", &MeshRenderer::material);
}

void LineRenderer::describe(Describe<LineRenderer>& d) {
    // "points" is tied to the private vector itself, so loading sets the number of points as well
    // as their places, which setPositions can't do.
    d.field("width", &LineRenderer::width).field("color", &LineRenderer::color).field("points", &LineRenderer::points_);
}

// A negative count acts as 0; without that test the cast to size_t would ask for a huge vector.
// Points below the new count keep their values.
void LineRenderer::setPositionCount(int count) { points_.resize(count < 0 ? 0 : static_cast<size_t>(count), Vector3{0.f}); }

void LineRenderer::setPositions(const std::vector<Vector3>& points) {
    // Taking the smaller size keeps the copy inside both vectors. With 5 points given to a line of
    // 3, the first 3 are copied; with 2 given, the third keeps its old place.
    const size_t n = std::min(points.size(), points_.size());
    std::copy(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n), points_.begin());
}

void LineRenderer::setPosition(int index, Vector3 point) {
    // An index outside the line is ignored and doesn't grow it. The sign is tested first because a
    // negative index turns into a very large size_t.
    if (index >= 0 && static_cast<size_t>(index) < points_.size()) points_[static_cast<size_t>(index)] = point;
}

void TextLabel::describe(Describe<TextLabel>& d) {
    d.field("text", &TextLabel::text).field("height", &TextLabel::height).field("color", &TextLabel::color).field("bold", &TextLabel::bold);
}

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView).field("nearClip", &Camera::nearClip).field("farClip", &Camera::farClip);
}

namespace {
// The view-space direction (z = 1) of a screen point, as the renderer's perspective projection maps it.
Vector3 viewDirection(const Camera& camera, Vector2 point, Vector2 screenSize) {
    // A side below one pixel counts as 1, so a screen of size zero doesn't cause a division by
    // zero here or in the aspect ratio.
    const float width = std::max(screenSize.x, 1.f);
    const float height = std::max(screenSize.y, 1.f);
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float x = 2.f * point.x / width - 1.f;
    const float y = 2.f * point.y / height - 1.f;
    // fieldOfView is the vertical angle, so only x is scaled by the aspect. At 60 degrees tanHalf
    // is about 0.577; on a 200 x 100 screen the point (200, 50) gives x = 1 and y = 0, hence the
    // direction (1.155, 0, 1).
    return {x * tanHalf * (width / height), y * tanHalf, 1.f};
}
}  // namespace

CameraRay Camera::screenPointToRay(Vector2 point, Vector2 screenSize) const {
    const Vector3 view = viewDirection(*this, point, screenSize);
    const Quaternion rotation = transform().rotation();
    // The view vector has z = 1, so multiplying it by nearClip before it is normalised puts the
    // origin exactly on the near plane. Normalising first would put off-centre origins on a sphere
    // around the camera instead.
    return {transform().position() + rotation * (view * nearClip), glm::normalize(rotation * view)};
}

Vector3 Camera::screenToWorldPoint(Vector2 point, float depth, Vector2 screenSize) const {
    // The vector is left unnormalised on purpose: with z = 1, depth counts along the view axis,
    // and points of equal depth lie on one plane. Towards the screen's edge the result is
    // therefore farther than depth from the camera.
    return transform().position() + transform().rotation() * (viewDirection(*this, point, screenSize) * depth);
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : scenes().findObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        // A tagged camera ends the search at once, even when an untagged one was found before it.
        // The result is null when no camera is active, so callers must test it.
        if (c->object().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void DirectionalLight::describe(Describe<DirectionalLight>& d) {
    d.field("color", &DirectionalLight::color)
        .field("intensity", &DirectionalLight::intensity)
        .field("ambient", &DirectionalLight::ambient)
        .field("shadowStrength", &DirectionalLight::shadowStrength)
        .field("shadowDistance", &DirectionalLight::shadowDistance);
}

void Sky::describe(Describe<Sky>& d) { d.field("top", &Sky::top).field("horizon", &Sky::horizon).field("bottom", &Sky::bottom); }

// --- particle effects -----------------------------------------------------------------------------

template <>
struct EnumNames<ParticleConfig::Shape> {
    // These names are the spellings paired with each enum value. The specialisation has to stand
    // ahead of the first code that would instantiate EnumNames for this enum, so keep it above
    // ConfigRecord.
    static std::vector<std::pair<std::string, ParticleConfig::Shape>> list() {
        return {{"Cone", ParticleConfig::Shape::Cone}, {"Sphere", ParticleConfig::Shape::Sphere}, {"Point", ParticleConfig::Shape::Point}};
    }
};
template <>
struct EnumNames<BillboardShape> {
    static std::vector<std::pair<std::string, BillboardShape>> list() {
        return {{"SoftRound", BillboardShape::SoftRound}, {"Square", BillboardShape::Square}};
    }
};

// Records whose describe lives beside them (the particle settings are plain structs of the renderer).
template <>
struct FieldCodec<ParticleConfig::Range> {
    static void load(ParticleConfig::Range& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (j.is_number()) {
            // A plain number is a range without spread: 2 loads as min 2 and max 2, while [1, 3]
            // loads as min 1 and max 3.
            v.min = v.max = j.get<float>();
            return;
        }
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            v = {j[0].get<float>(), j[1].get<float>()};
            return;
        }
        ctx.fail(path, "expected a number or a range [min, max], found " + codec::describe(j));
    }
    static void copy(ParticleConfig::Range& t, const ParticleConfig::Range& s, CloneContext&) { t = s; }
};
template <>
struct FieldCodec<ParticleConfig::ColorKey> {
    static void load(ParticleConfig::ColorKey& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (!j.is_array() || j.size() != 2) ctx.fail(path, "expected a colour key [time, colour], found " + codec::describe(j));
        // The index is added to the path so that an error points at the element at fault, the time
        // or the colour, and not just at the key.
        FieldCodec<float>::load(v.time, j[0], ctx, path + "[0]");
        v.color = codec::color(j[1], ctx, path + "[1]");
    }
    static void copy(ParticleConfig::ColorKey& t, const ParticleConfig::ColorKey& s, CloneContext&) { t = s; }
};
template <>
struct FieldCodec<ParticleConfig> {
    static void load(ParticleConfig& v, const Json& j, LoadContext& ctx, const std::string& path) {
        // The field list comes from the type registry, so registerRenderTypes must have run before
        // a particle config is loaded.
        codec::loadFields(types().of<ParticleConfig>(), &v, j, ctx, path);
    }
    static void copy(ParticleConfig& t, const ParticleConfig& s, CloneContext&) { t = s; }
};

namespace {
// A particle effect's settings, written inline in its component as "config": {...}.
struct ConfigRecord {
    // Describes ParticleConfig and not ConfigRecord, which is only a holder for this function. A
    // new setting needs a line here before a scene file can set it.
    static void describe(Describe<ParticleConfig>& d) {
        d.field("burstCount", &ParticleConfig::burstCount)
            .field("emissionRate", &ParticleConfig::emissionRate)
            .field("duration", &ParticleConfig::duration)
            .field("looping", &ParticleConfig::looping)
            .field("startLifetime", &ParticleConfig::startLifetime)
            .field("startSpeed", &ParticleConfig::startSpeed)
            .field("startSize", &ParticleConfig::startSize)
            .field("startAngle", &ParticleConfig::startAngle)
            .field("spin", &ParticleConfig::spin)
            .field("sizeOverLifeStart", &ParticleConfig::sizeOverLifeStart)
            .field("sizeOverLifeEnd", &ParticleConfig::sizeOverLifeEnd)
            .field("startColor", &ParticleConfig::startColor)
            .field("colorOverLife", &ParticleConfig::colorOverLife)
            .field("palette", &ParticleConfig::palette)
            .field("gravityModifier", &ParticleConfig::gravityModifier)
            .field("drag", &ParticleConfig::drag)
            .field("shape", &ParticleConfig::shape)
            .field("angle", &ParticleConfig::angle)
            .field("radius", &ParticleConfig::radius)
            .field("worldSpace", &ParticleConfig::worldSpace)
            .field("billboard", &ParticleConfig::billboard)
            .field("maxParticles", &ParticleConfig::maxParticles);
    }
};

}  // namespace

void ParticleEffect::describe(Describe<ParticleEffect>& d) {
    d.field("config", &ParticleEffect::config).field("playOnAwake", &ParticleEffect::playOnAwake);
}

void ParticleEffect::awake() {
    // Each effect draws its own stream of random numbers, fixed by where it sits in the scene.
    std::uint64_t seed = 1469598103934665603ull;
    // Hashes the object's name byte by byte, so the same name gives the same seed in every run,
    // and objects with equal names share a seed. The cast to unsigned char keeps bytes above 127
    // from being sign-extended, which would make the seed depend on the platform's char; the
    // multiplication wraps modulo 2^64.
    for (char ch : object().name) seed = (seed ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    sim_.setSeed(seed);
    sim_.setConfig(config);
}

void ParticleEffect::start() {
    // Starts this effect alone, since each child effect decides by its own playOnAwake.
    if (playOnAwake) play(false);
}

void ParticleEffect::play(bool withChildren) {
    // The simulation works from a copy of the settings, so they are handed over again here;
    // changes that code made to config after awake take effect at the next play.
    sim_.setConfig(config);
    sim_.play();
    if (!withChildren) return;
    // The test against this keeps the effect from being started twice if the list holds it too,
    // and passing false keeps each child from starting a walk of its own.
    for (ParticleEffect* child : object().getComponentsInChildren<ParticleEffect>())
        if (child != this) child->play(false);
}

void ParticleEffect::stop(bool withChildren, bool clear) {
    // The clear flag goes to the children as well, so that the whole group ends in the same way.
    sim_.stop(clear);
    if (!withChildren) return;
    for (ParticleEffect* child : object().getComponentsInChildren<ParticleEffect>())
        if (child != this) child->stop(false, clear);
}

// Runs whether or not the effect is playing, and passes the object's present place and rotation so
// that the simulation can follow a moving object.
void ParticleEffect::update() { sim_.simulate(time().deltaTime(), transform().position(), transform().rotation()); }

// --- registration and the frame -------------------------------------------------------------------

void registerRenderTypes() {
    // Later calls return at once, so several start-up paths may call this without registering a
    // type twice.
    static bool done = false;
    if (done) return;
    done = true;
    auto& t = types();
    {
        // The particle settings are the renderer's plain struct; their fields are listed here.
        Describe<ParticleConfig> d(t.record<ParticleConfig>("ParticleConfig"));
        // ParticleConfig has its fields listed through ConfigRecord, into the same record that its
        // codec looks up by type.
        ConfigRecord::describe(d);
    }
    t.record<Material>("Material");
    t.component<MeshRenderer>("MeshRenderer");
    t.component<LineRenderer>("LineRenderer");
    t.component<ParticleEffect>("ParticleEffect");
    t.component<TextLabel>("TextLabel");
    t.component<Camera>("Camera");
    t.component<DirectionalLight>("DirectionalLight");
    t.component<Sky>("Sky");
    // Views the camera blends between, and outlines.
    t.component<VirtualCamera>("VirtualCamera");
    t.component<CameraBrain>("CameraBrain");
    t.component<Outline>("Outline");
}

namespace {
// Ids mean something only to the renderer that made them, so the cache serves one renderer at a
// time and remembers which.
struct MeshCache {
    Renderer* renderer = nullptr;
    std::unordered_map<std::string, MeshId> meshes;
    std::unordered_map<std::string, TextureId> sprites;
};
MeshCache& cache(Renderer& renderer) {
    static MeshCache c;
    // A renderer at another address empties both maps. Switching between two renderers within a
    // frame would therefore make the cached entries again at each switch.
    if (c.renderer != &renderer) c = MeshCache{&renderer, {}, {}};
    return c;
}

MeshId meshFor(Renderer& renderer, const MeshRenderer& r) {
    MeshCache& c = cache(renderer);
    // A torus has its radii in the key because they shape the mesh: the defaults give
    // "Torus:0.500000:0.080000". Other meshes go by name alone, and their size comes from the
    // transform.
    const std::string key = r.mesh == "Torus" ? "Torus:" + std::to_string(r.torusMajor) + ":" + std::to_string(r.torusMinor) : r.mesh;
    if (auto it = c.meshes.find(key); it != c.meshes.end()) return it->second;
    MeshId id;
    if (r.mesh == "Torus") {
        id = renderer.torusMesh(r.torusMajor, r.torusMinor);
    } else if (auto builtin = builtinMeshFromName(r.mesh)) {
        id = renderer.mesh(*builtin);
    } else {
        log("MeshRenderer on \"" + r.object().name + "\": unknown mesh \"" + r.mesh + "\"; drawing a box");
        id = renderer.mesh(BuiltinMesh::Box);
    }
    // The box that replaces an unknown mesh is stored under the unknown name too, so the message
    // is logged once per cached name and not in every frame.
    c.meshes[key] = id;
    return id;
}

// The first drawing component of its kind that is switched on (a disabled sun or sky gives way).
template <class T>
T* firstActive() {
    // Returns null when none is active; collectSceneDraws then leaves that part of the frame as it
    // was.
    for (T* c : scenes().findObjectsOfType<T>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

PixelImage makeDisc(int size, float inner, float softness) {
    PixelImage image(size, size);
    // The centre lies between the middle pixels for an even size: 63.5 for 128. The size must be
    // above 1, as c is the divisor below.
    const float c = (static_cast<float>(size) - 1.f) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
            // r is 0 at the centre and 1 at the middle of each side, and alpha falls to 0 over the
            // last softness of the radius. With softness 0.03, r = 0.985 gives 0.5.
            float a = clamp01((1.f - r) / softness);
            // Cuts the hole of a ring. With inner 0.72 and softness 0.05, alpha climbs from 0 at r
            // = 0.72 to 1 at 0.77, stays there to 0.95 and is 0 again at 1. Without the test, an
            // inner of 0 would still fade out the centre of a full disc.
            if (inner > 0.f) a *= clamp01((r - inner) / softness);
            image.set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.f))});
        }
    return image;
}
// --- outlines: a silhouette around each active mesh renderer under an Outline ----------------------
// The meshes under one Outline form one group: one border around the whole piece.
void collectOutlines(Renderer& renderer, RenderFrame& frame) {
    std::uint32_t group = 0;
    for (Outline* o : scenes().findObjectsOfType<Outline>()) {
        // Outlines that would show nothing are skipped before the group number rises, so the
        // groups in use run from 1 without gaps.
        if (!o->isActiveAndEnabled() || o->color.a <= 0.f || o->width <= 0.f) continue;
        ++group;
        for (MeshRenderer* r : o->object().getComponentsInChildren<MeshRenderer>())
            if (r->isActiveAndEnabled())
                frame.addOutline(meshFor(renderer, *r), r->transform().localToWorld(), o->color, o->width, group);
    }
}
}  // namespace

TextureId spriteTexture(Renderer& renderer, const std::string& name) {
    MeshCache& c = cache(renderer);
    if (auto it = c.sprites.find(name); it != c.sprites.end()) return it->second;
    TextureId id;
    if (name == "circle") id = renderer.createTexture(makeDisc(128, 0.f, 0.03f));
    else if (name == "softcircle") id = renderer.createTexture(makeDisc(128, 0.f, 0.6f));
    else if (name == "ring") id = renderer.createTexture(makeDisc(128, 0.72f, 0.05f));
    else if (auto loaded = renderer.loadTexture((assetRoot() / "sprites" / (name + ".png")).string())) id = *loaded;
    // The id is stored even when no image could be loaded, so a missing file is not looked for
    // again at each call; the caller then gets a default TextureId.
    c.sprites[name] = id;
    return id;
}

void collectSceneDraws(Renderer& renderer, RenderFrame& frame, float aspect) {
    (void)aspect;
    // With no active camera the frame keeps the camera it came with; the sun and the sky below
    // work the same way.
    if (Camera* camera = Camera::main()) {
        frame.camera.position = camera->transform().position();
        frame.camera.rotation = camera->transform().rotation();
        frame.camera.fovY = camera->fieldOfView;
        frame.camera.nearPlane = camera->nearClip;
        frame.camera.farPlane = camera->farClip;
    }
    if (DirectionalLight* sun = firstActive<DirectionalLight>()) {
        frame.light.direction = sun->transform().forward();
        frame.light.color = sun->color;
        frame.light.intensity = sun->intensity;
        frame.light.ambient = sun->ambient;
        frame.light.shadowStrength = sun->shadowStrength;
        frame.light.shadowDistance = sun->shadowDistance;
    }
    if (Sky* sky = firstActive<Sky>()) {
        frame.sky.top = sky->top;
        frame.sky.horizon = sky->horizon;
        frame.sky.bottom = sky->bottom;
    }
    // Whether a mesh is blended is decided by its material's blend state, not by the alpha of its
    // colour, so a fading object must also switch its material.
    for (MeshRenderer* r : scenes().findObjectsOfType<MeshRenderer>())
        if (r->isActiveAndEnabled())
            frame.addMesh(meshFor(renderer, *r), r->transform().localToWorld(), r->color, r->castShadows,
                          r->material.blendState().blended);
    for (LineRenderer* l : scenes().findObjectsOfType<LineRenderer>())
        if (l->isActiveAndEnabled() && l->positionCount() > 0)
            frame.addPolyline(std::span<const Vector3>(l->positions().data(), static_cast<size_t>(l->positionCount())), l->width, l->color);
    // Tests whether the component is active, not isPlaying(), so a stopped effect is still asked
    // for its billboards.
    for (ParticleEffect* p : scenes().findObjectsOfType<ParticleEffect>())
        if (p->isActiveAndEnabled()) p->simulation().appendBillboards(frame.billboards);
    for (TextLabel* t : scenes().findObjectsOfType<TextLabel>()) {
        if (!t->isActiveAndEnabled() || t->text.empty()) continue;
        TextLabelDraw label;
        label.text = t->text;
        label.position = t->transform().position();
        label.rotation = t->transform().rotation();
        label.height = t->height;
        label.color = t->color;
        label.weight = t->bold ? FontWeight::Bold : FontWeight::Regular;
        // Labels and billboards are appended and nothing here empties the frame's lists, so a
        // frame used again must be cleared by the caller first.
        frame.labels.push_back(std::move(label));
    }
    collectOutlines(renderer, frame);
}

}  // namespace engine
