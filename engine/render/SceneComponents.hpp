// The scene components that draw: mesh renderers, lines, particle effects, 3D text labels, the
// camera, the sun and the sky. Each frame collectSceneDraws turns the active ones into a RenderFrame.
#pragma once

#include "engine/render/Material.hpp"
#include "engine/render/ParticleSim.hpp"
#include "engine/render/RenderFrame.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <span>
#include <string>
#include <vector>

namespace engine {

// A built-in mesh ("Box", "Sphere", "Cylinder", "Capsule", "Torus", "Plane", "Quad", "Cone") drawn with
// the object's transform, one material colour that code can change, and one material whose blending
// code can change at run time (a ball that fades out switches to transparent blending).
class MeshRenderer : public Component {
public:
    std::string mesh = "Box";
    Color color = Color::white();
    bool castShadows = true;
    float torusMajor = 0.5f;  // a torus's ring radius and tube radius, for hoops
    float torusMinor = 0.08f;
    Material material;

    Color getColor() const { return color; }
    void setColor(Color c) { color = c; }
    // Every material of the renderer (it has one).
    std::span<Material> materials() { return {&material, 1}; }

    static void describe(Describe<MeshRenderer>& d);
};

// A polyline through world points, drawn as a camera-facing ribbon. It holds exactly positionCount()
// points: a scene file's "points" sets them and their count.
class LineRenderer : public Component {
public:
    float width = 0.05f;
    Color color = Color::white();

    int positionCount() const { return static_cast<int>(points_.size()); }
    // Grows with points at the origin or drops the points past the new count.
    void setPositionCount(int count);
    // Copies the first min(positionCount(), points.size()) points; the count stays as it is.
    void setPositions(const std::vector<Vector3>& points);
    void setPosition(int index, Vector3 point);
    const std::vector<Vector3>& positions() const { return points_; }

    static void describe(Describe<LineRenderer>& d);

private:
    std::vector<Vector3> points_;
};

// A particle effect: bursts, lifetime, speed, size and colour over life, gravity, shapes; effects on
// child objects play with it.
class ParticleEffect : public Component {
public:
    ParticleConfig config;
    bool playOnAwake = false;

    void play(bool withChildren = true);
    void stop(bool withChildren = true, bool clear = false);
    bool isPlaying() const { return sim_.isPlaying(); }
    size_t aliveCount() const { return sim_.aliveCount(); }
    const ParticleSim& simulation() const { return sim_; }

    void awake() override;
    void start() override;
    void update() override;

    static void describe(Describe<ParticleEffect>& d);

private:
    ParticleSim sim_;
};

// Text in the world, facing along the object's forward axis (hop counters, "no jumps").
class TextLabel : public Component {
public:
    std::string text;
    float height = 0.5f;
    Color color = Color::white();
    bool bold = true;

    void setText(std::string t) { text = std::move(t); }
    // The font size of a world label is its line height in world units.
    float fontSize() const { return height; }
    void setFontSize(float size) { height = size; }
    static void describe(Describe<TextLabel>& d);
};

// A ray in the world: from origin along a unit direction.
struct CameraRay {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
};

class Camera : public Component {
public:
    float fieldOfView = 60.f;
    float nearClip = 0.1f;
    float farClip = 500.f;

    // The ray from the camera through a screen point (pixels, origin bottom-left, y up) of a screen of
    // that size, as the renderer projects it; it starts on the near plane.
    CameraRay screenPointToRay(Vector2 point, Vector2 screenSize) const;
    // The world point that shows at a screen point, `depth` world units in front of the camera along
    // its view axis.
    Vector3 screenToWorldPoint(Vector2 point, float depth, Vector2 screenSize) const;

    // The camera the game sees through: the first active one tagged "MainCamera", else the first active.
    static Camera* main();
    static void describe(Describe<Camera>& d);
};

// The sun: light travels along the object's forward axis.
class DirectionalLight : public Component {
public:
    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    Color ambient{0.55f, 0.6f, 0.7f, 1.f};
    float shadowStrength = 0.75f;
    float shadowDistance = 40.f;

    static void describe(Describe<DirectionalLight>& d);
};

class Sky : public Component {
public:
    Color top{0.27f, 0.56f, 0.95f, 1.f};
    Color horizon{0.74f, 0.88f, 1.f, 1.f};
    Color bottom{0.93f, 0.86f, 0.98f, 1.f};

    static void describe(Describe<Sky>& d);
};

}  // namespace engine
