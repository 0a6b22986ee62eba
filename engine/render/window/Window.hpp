// The game's window: SDL2 with an OpenGL 3.3 core context (or GLES 3.0), and one input path for mouse and
// touch. Without a display it renders offscreen (SDL's "offscreen" driver, EGL) at exactly the requested
// size, so screenshots work in CI.
#pragma once

#include "engine/render/window/InputEvent.hpp"

#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    int width = 1080;
    int height = 1920;
    std::string title = "Quorvik";
    // Force the offscreen driver. It is also chosen when no display is set and SDL_VIDEODRIVER is unset.
    bool offscreen = false;
    bool vsync = true;
    // Ask for an OpenGL ES 3.0 context instead of desktop 3.3 core (the phone's API; used by tests).
    bool gles = false;
};

struct WindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Window {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    // Opens the window and makes its GL context current. A window is scaled down to fit the display,
    // keeping the aspect ratio; an offscreen one has the requested size. Throws WindowError.
    static Window open(const WindowOptions& options);

    Window(Window&& other) noexcept;
    Window& operator=(Window&& other) noexcept;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Appends this frame's events. Mouse and touch share one path: SDL's finger events (mouse presses
    // arrive as fingers too); plain mouse events count only when no finger events come with them.
    // Only the first finger down is the pointer until it lifts. Escape or closing the window gives a
    // Key event (for Escape) and a Quit event.
    void pollEvents(std::vector<InputEvent>& events);

    void swap();

    // The game's screen size: the drawable size in pixels.
    Size drawableSize() const;

    bool isOffscreen() const { return offscreen_; }
    bool isGles() const { return gles_; }

private:
    Window() = default;
    void destroy();
    void addPointer(std::vector<InputEvent>& events, InputEvent::Type type, float windowX, float windowY);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool gles_ = false;
    // Set once a finger event mirrored from the mouse has been seen: from then on mouse events are echoes.
    bool mouseComesAsFingers_ = false;
    bool fingerDown_ = false;
    long long fingerId_ = 0;
    bool mouseDown_ = false;
};

}  // namespace engine
