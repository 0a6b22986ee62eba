// The screen of the game: the window (or an offscreen framebuffer), the renderer, and the step that
// turns the loaded scenes and the UI into one drawn frame. Headless runs have none.
#pragma once

#include "engine/platform/PlayArea.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct RenderStats;

struct DisplayOptions {
    int width = 1080;
    int height = 1920;
    bool offscreen = false;  // no visible window (screenshots in CI); chosen anyway without a display
    bool vsync = true;
    // The game's screen shape (width / height): kept in any window, between bars. 0 fills the window.
    float playAspect = 0.f;
    // Where the renderer keeps its linked shader programs between runs (see RendererOptions); empty: nowhere.
    std::filesystem::path programCache{};
};

class Display {
public:
    // Opens the window and the renderer; on failure returns nothing and says why in `error`.
    static std::unique_ptr<Display> open(const DisplayOptions& options, std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Step 1 of a frame: the window's pointer and key events go into input(). Returns false when the
    // player closed the window or pressed Escape. `realSeconds` gets the time since the last call.
    bool pollEvents(double& realSeconds);

    // Step 7: draws the scenes and the UI, then presents.
    void present();

    // Asks for the next presented frame to be written as a PNG (read back before it is presented).
    void captureNextFrame(std::string path);
    // Whether the last requested capture was written; `error` says why not.
    bool captureSucceeded(std::string* error = nullptr) const;

    // What the last presented frame cost the driver, and the frame with the most draw calls so far.
    const RenderStats& lastFrameStats() const;
    const RenderStats& busiestFrameStats() const;

    int width() const;
    int height() const;
    // Where the game plays in the window this frame (the whole window unless a shape is kept).
    PlayArea playArea() const;

private:
    Display();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
