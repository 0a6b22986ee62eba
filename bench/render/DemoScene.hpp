// A frame that looks like a level of the game (floating platforms with chairs, a slope, a hoop, balls,
// the throwing hand, an aiming arc, confetti and the HUD), for the render benchmarks and for looking at.
#pragma once

#include "engine/render/Render.hpp"

namespace bench {

struct DemoSize {
    int spheres = 12;     // balls in the scene
    int particles = 60;   // live particles (confetti and a puff)
    int uiItems = 40;     // rects and text runs, roughly
    // Balls dressed as the game's are, in turn: a band, fourteen dots, a stripe, a ring (each a mesh
    // of its own), instead of plain spheres.
    bool skinnedBalls = false;
};

// A mesh the frame draws and the vertex and index data it was made from, finest level first.
struct DemoMesh {
    engine::MeshId id;
    std::vector<engine::MeshData> levels;
};

class DemoScene {
public:
    DemoScene(engine::Renderer& renderer, DemoSize size);
    // Fills the frame for a screen of width x height pixels.
    void fill(engine::RenderFrame& frame, int width, int height) const;
    // Every mesh fill() draws, its data made again (for a program that draws the same meshes itself).
    std::vector<DemoMesh> meshSources() const;

private:
    void addBall(engine::RenderFrame& frame, int index, engine::Vector3 position, float size, bool castsShadow) const;

    engine::Renderer& renderer_;
    DemoSize size_;
    engine::MeshId chair_;
    engine::MeshId hand_;
    engine::MeshId hoop_;
    engine::MeshId band_;    // the skins' tori
    engine::MeshId stripe_;
    engine::MeshId ring_;
    engine::TextureId dot_;
    std::vector<engine::Billboard> particles_;
};

}  // namespace bench
