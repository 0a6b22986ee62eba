/*
 * Opens an SDL window with an OpenGL or OpenGL ES context, shows its frames and turns SDL's events
 * into InputEvent values. The Window object owns the SDL window, the context and one start of the
 * video subsystem, and destroy() gives them back. Mouse and touch are merged into one pointer:
 * pollEvents() decides which source counts, and addPointer() converts its position to drawable
 * pixels. The pressed state kept between polls ties each move and release to its press.
 */
#include "engine/render/window/Window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// A variable that is set but empty counts as no display.
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::string sdlError(const char* what) { return std::string("Window: ") + what + ": " + SDL_GetError(); }

// The largest size of the requested aspect ratio that fits the display's usable area, never larger than
// the request.
Window::Size fitToDisplay(int width, int height) {
    // Without usable bounds the request is returned unchanged.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return {width, height};
    const double margin = 0.92;  // leave room for the title bar and the panels
    // One scale for both sides keeps the aspect ratio, and the 1.0 prevents enlarging. A 1920x1080
    // request on a usable 1366x728 gets min(0.655, 0.620), which gives 1191x670.
    const double scale = std::min({1.0, usable.w * margin / width, usable.h * margin / height});
    return {std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale)))};
}

}  // namespace

Window Window::open(const WindowOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        throw WindowError("Window: size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                          " is not positive");
    }
    if (options.offscreen) {
        // Hints for the video driver must be set before SDL video starts, because the driver is
        // chosen then. The override priority makes an explicit offscreen request win over the
        // SDL_VIDEODRIVER environment variable; the fallback below applies only when that variable
        // is unset.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else if (!hasDisplay() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // Mouse presses arrive as finger events too, so touch and mouse share one path.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw WindowError(sdlError("cannot start SDL video"));

    Window window;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Asks SDL which driver it really started, since the environment can select the offscreen one
    // without options.offscreen.
    window.offscreen_ = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    window.gles_ = options.gles;

    // The GL attributes have to be set before SDL_CreateWindow, which uses them to choose the
    // pixel format. The reset drops values left over from an earlier window.
    SDL_GL_ResetAttributes();
    if (options.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const Size size = window.offscreen_ ? Size{options.width, options.height}
                                        : fitToDisplay(options.width, options.height);
    Uint32 flags = SDL_WINDOW_OPENGL;
    // With high DPI allowed, the drawable can have more pixels than the window has units, which is
    // why addPointer() scales positions.
    flags |= window.offscreen_ ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    window.window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      size.width, size.height, flags);
    if (window.window_ == nullptr) {
        // destroy() stops the video subsystem only when a window exists, so this path must stop it
        // itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError(sdlError("cannot create the window"));
    }
    window.context_ = SDL_GL_CreateContext(window.window_);
    if (window.context_ == nullptr) {
        // The message is built before destroy(), whose SDL calls could replace the error text.
        const std::string error =
            sdlError(options.gles ? "cannot create an OpenGL ES 3.0 context" : "cannot create an OpenGL 3.3 core context");
        window.destroy();
        throw WindowError(error);
    }
    SDL_GL_MakeCurrent(window.window_, static_cast<SDL_GLContext>(window.context_));
    if (options.vsync && !window.offscreen_) {
        // Adaptive vsync where the driver has it, plain vsync otherwise.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return window;
}

// The assignment calls destroy() on this new object first, so window_ and context_ must already be
// null here.
Window::Window(Window&& other) noexcept { *this = std::move(other); }

Window& Window::operator=(Window&& other) noexcept {
    if (this != &other) {
        // Releases the window this object holds before taking over the other's; the null handles
        // left in the other make its destructor do nothing. The pointer state moves along, so a
        // press in progress can still be released.
        destroy();
        window_ = std::exchange(other.window_, nullptr);
        context_ = std::exchange(other.context_, nullptr);
        offscreen_ = other.offscreen_;
        gles_ = other.gles_;
        mouseComesAsFingers_ = other.mouseComesAsFingers_;
        fingerDown_ = other.fingerDown_;
        fingerId_ = other.fingerId_;
        mouseDown_ = other.mouseDown_;
    }
    return *this;
}

Window::~Window() { destroy(); }

// The context goes before the window it was made for. Clearing both handles makes a second call
// harmless, and stopping video inside the window check matches the single start in open().
void Window::destroy() {
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    context_ = nullptr;
    window_ = nullptr;
}

Window::Size Window::drawableSize() const {
    Size size;
    if (window_ != nullptr) SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
}

void Window::swap() {
    if (window_ != nullptr) SDL_GL_SwapWindow(window_);
}

// For an 800x600 window with a 1600x1200 drawable, the window point (100, 50) becomes (200, 1100):
// both axes double, then y is measured from the bottom.
void Window::addPointer(std::vector<InputEvent>& events, InputEvent::Type type, float windowX, float windowY) {
    // Window coordinates (top-left origin, window units) to drawable pixels (bottom-left origin).
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const Size drawable = drawableSize();
    const float sx = windowWidth > 0 ? float(drawable.width) / float(windowWidth) : 1.f;
    const float sy = windowHeight > 0 ? float(drawable.height) / float(windowHeight) : 1.f;
    InputEvent event;
    event.type = type;
    event.x = windowX * sx;
    event.y = float(drawable.height) - windowY * sy;
    events.push_back(std::move(event));
}

// Appends to the list without clearing it, so events from earlier calls stay unless the caller
// removes them.
void Window::pollEvents(std::vector<InputEvent>& events) {
    if (window_ == nullptr) return;
    // A mouse press arrives both as a mouse event and as a finger event in the same batch: read the whole
    // batch first, so that the mouse events can be dropped when fingers came with them.
    SDL_Event batch[64];
    bool quit = false;
    for (;;) {
        int count = 0;
        while (count < 64 && SDL_PollEvent(&batch[count]) != 0) ++count;
        if (count == 0) break;

        bool fingersInBatch = false;
        for (int i = 0; i < count; ++i) {
            const Uint32 type = batch[i].type;
            if (type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION) {
                fingersInBatch = true;
                // Stays set from the first finger event that SDL made from a mouse. From then on
                // plain mouse events are ignored, even when their finger twins land in another
                // batch.
                if (batch[i].tfinger.touchId == SDL_MOUSE_TOUCHID) mouseComesAsFingers_ = true;
            }
        }
        const bool useMouse = !fingersInBatch && !mouseComesAsFingers_;

        int windowWidth = 1;
        int windowHeight = 1;
        // SDL reports finger positions as fractions of the window, so they are multiplied by its
        // size to get the window units addPointer() expects.
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        for (int i = 0; i < count; ++i) {
            const SDL_Event& e = batch[i];
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                    break;
                case SDL_KEYDOWN: {
                    // Holding a key down gives one event, not a stream of repeats.
                    if (e.key.repeat != 0) break;
                    InputEvent key;
                    key.type = InputEvent::Type::Key;
                    key.key = SDL_GetKeyName(e.key.keysym.sym);
                    events.push_back(std::move(key));
                    // Escape is reported twice: as a key press here and as a Quit event at the
                    // end.
                    if (e.key.keysym.sym == SDLK_ESCAPE) quit = true;
                    break;
                }
                case SDL_FINGERDOWN:
                    // The first finger down becomes the pointer. Other fingers are ignored until
                    // it lifts, and their moves and releases fail the id checks below.
                    if (!fingerDown_) {
                        fingerDown_ = true;
                        fingerId_ = e.tfinger.fingerId;
                        addPointer(events, InputEvent::Type::PointerDown, e.tfinger.x * float(windowWidth),
                                   e.tfinger.y * float(windowHeight));
                    }
                    break;
                case SDL_FINGERMOTION:
                    if (fingerDown_ && e.tfinger.fingerId == fingerId_) {
                        addPointer(events, InputEvent::Type::PointerMove, e.tfinger.x * float(windowWidth),
                                   e.tfinger.y * float(windowHeight));
                    }
                    break;
                case SDL_FINGERUP:
                    if (fingerDown_ && e.tfinger.fingerId == fingerId_) {
                        fingerDown_ = false;
                        addPointer(events, InputEvent::Type::PointerUp, e.tfinger.x * float(windowWidth),
                                   e.tfinger.y * float(windowHeight));
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    // SDL_TOUCH_MOUSEID marks mouse events that SDL made from a touch; taking them
                    // would double the finger event.
                    if (useMouse && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                        !mouseDown_) {
                        mouseDown_ = true;
                        addPointer(events, InputEvent::Type::PointerDown, float(e.button.x), float(e.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    // Mouse moves count only while the left button is held, so hovering produces
                    // no events, just as with touch.
                    if (useMouse && e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                        addPointer(events, InputEvent::Type::PointerMove, float(e.motion.x), float(e.motion.y));
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (useMouse && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                        mouseDown_) {
                        mouseDown_ = false;
                        addPointer(events, InputEvent::Type::PointerUp, float(e.button.x), float(e.button.y));
                    }
                    break;
                default:
                    break;
            }
        }
        // A short batch means the queue ran empty. With 100 waiting events the loop reads 64, then
        // 36, and stops here.
        if (count < 64) break;
    }
    // However many quit requests came in, one Quit event is added, after all other input of this
    // poll.
    if (quit) {
        InputEvent event;
        event.type = InputEvent::Type::Quit;
        events.push_back(std::move(event));
    }
}

}  // namespace engine
