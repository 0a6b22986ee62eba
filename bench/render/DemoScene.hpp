// A frame that looks like a level of the game (floating platforms with chairs, a slope, a hoop, balls,
// the throwing hand, an aiming arc, confetti and the HUD), for the render benchmarks and for looking at.
#pragma once

#include "engine/render/Render.hpp"

namespace bench {

struct DemoSize {
    int spheres = 12;     // balls in the scene
    int particles = 60;   // live particles (confetti and a puff)
    int uiItems = 40;     // rects and text runs, roughly
};

class DemoScene {
public:
    DemoScene(engine::Renderer& renderer, DemoSize size);
    // Fills the frame for a screen of width x height pixels.
    void fill(engine::RenderFrame& frame, int width, int height) const;

private:
    engine::Renderer& renderer_;
    DemoSize size_;
    engine::MeshId chair_;
    engine::MeshId hand_;
    engine::MeshId hoop_;
    engine::TextureId dot_;
    std::vector<engine::Billboard> particles_;
};

}  // namespace bench
