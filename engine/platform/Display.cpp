/*
 * Turns the window's events into game input and the loaded scenes plus the UI into one presented
 * picture. Display::open() builds the window and the renderer; after that a frame is pollEvents()
 * first and present() last, with the game's own step between them. Both work out the play area
 * from the current drawable size, so pointer positions and drawing agree on where the bars are.
 * The frame, the UI list and the event buffer live in Impl and are cleared and refilled on each
 * use.
 */
#include "engine/platform/Display.hpp"

#include "engine/input/Input.hpp"
#include "engine/platform/OpeningFrame.hpp"
#include "engine/render/Render.hpp"
#include "engine/render/SceneRender.hpp"
#include "engine/render/window/Window.hpp"
#include "engine/ui/Ui.hpp"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace engine {

struct Display::Impl {
    std::optional<Window> window;
    // Declared after the window so that it is destroyed first, while the window still exists.
    std::unique_ptr<Renderer> renderer;
    RenderFrame frame;
    UiDrawList ui;
    std::vector<InputEvent> events;
    Uint64 lastTicks = 0;
    std::optional<std::string> capturePath;
    bool captured = false;
    // What captureSucceeded() reports until a capture has been attempted.
    std::string captureError = "no frame was captured";
    float playAspect = 0.f;
    RenderStats busiest;
    // A press outside the play area (on a bar) is dropped, and the drag it would start with it.
    bool pointerOutside = false;
    bool presented = false;  // a frame has been presented
};

Display::Display() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can delete Impl only where Impl is a complete type.
Display::~Display() = default;

std::unique_ptr<Display> Display::open(const DisplayOptions& options, std::string& error) {
    std::unique_ptr<Display> display(new Display());
    // Exceptions from the window or the renderer end here as `error` and a null result; the
    // half-built Display is released by its unique_ptr.
    try {
        WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        w.offscreen = options.offscreen;
        w.vsync = options.vsync;
        display->impl_->window.emplace(Window::open(w));
        RendererOptions r;
        r.programCache = options.programCache;
        display->impl_->renderer = std::make_unique<Renderer>(r);
        display->impl_->playAspect = options.playAspect;
    } catch (const std::exception& e) {
        error = std::string("cannot open the game's screen: ") + e.what();
        return nullptr;
    }
    // The UI lays out text with the same font the renderer draws.
    setTextMeasurer([](std::string_view text, float pixelSize, bool bold) {
        return Font::standard(bold ? FontWeight::Bold : FontWeight::Regular).measure(text, pixelSize);
    });
    const PlayArea area = display->playArea();
    input().setScreenSize(area.width, area.height);
    // Taken last, so the time spent opening the window and the renderer is not counted in the
    // first frame's realSeconds.
    display->impl_->lastTicks = SDL_GetPerformanceCounter();
    return display;
}

int Display::width() const { return impl_->window->drawableSize().width; }
int Display::height() const { return impl_->window->drawableSize().height; }

PlayArea Display::playArea() const {
    const Window::Size size = impl_->window->drawableSize();
    return fitPlayArea(size.width, size.height, impl_->playAspect);
}

bool Display::pollEvents(double& realSeconds) {
    const Uint64 now = SDL_GetPerformanceCounter();
    // Counter ticks over ticks per second: 16,000 ticks at 1,000,000 per second give 0.016 s.
    realSeconds = static_cast<double>(now - impl_->lastTicks) / static_cast<double>(SDL_GetPerformanceFrequency());
    impl_->lastTicks = now;
    impl_->events.clear();
    impl_->window->pollEvents(impl_->events);
    // Read after the window has handled its events, and set on input() before any pointer event is
    // pushed, so positions and screen size belong together.
    const PlayArea area = playArea();
    input().setScreenSize(area.width, area.height);
    bool keepGoing = true;
    bool& outside = impl_->pointerOutside;
    for (const InputEvent& e : impl_->events) {
        const Vector2 at = area.toArea({e.x, e.y});
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                // Decided at the press alone: a drag that starts inside and wanders onto a bar
                // still delivers its moves and its release.
                outside = !area.contains({e.x, e.y});
                if (!outside) input().pushPointer(PointerEvent::Type::Down, at);
                break;
            case InputEvent::Type::PointerMove:
                if (!outside) input().pushPointer(PointerEvent::Type::Move, at);
                break;
            case InputEvent::Type::PointerUp:
                if (!outside) input().pushPointer(PointerEvent::Type::Up, at);
                // Cleared on each release, so moves that follow without a press are passed on
                // again.
                outside = false;
                break;
            case InputEvent::Type::Key:
                // Escape asks to stop but is still pushed as a key, and the remaining events of
                // this batch are still handled.
                if (e.key == "Escape") keepGoing = false;
                input().pushKey(e.key);
                break;
            case InputEvent::Type::Quit: keepGoing = false; break;
        }
    }
    return keepGoing;
}

namespace {
HorizontalAlign toRenderAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Left: return HorizontalAlign::Left;
        case TextAlign::Centre: return HorizontalAlign::Centre;
        case TextAlign::Right: return HorizontalAlign::Right;
    }
    // Reached only by a value outside the enumeration.
    return HorizontalAlign::Left;
}

PixelRect toPixels(const ScreenRect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

void Display::present() {
    Impl& d = *impl_;
    const Window::Size size = d.window->drawableSize();
    const PlayArea area = playArea();
    // The UI is collected before the scene because whether it covers the play area decides if the
    // scene is drawn at all.
    d.ui.clear();
    collectUiDraws(d.ui);
    // The first presented frame, when the UI covers the scene (a level opening under its fade), is
    // the cover alone: the scene is drawn from the next frame on, so the driver's first use of every
    // 3D pipeline does not hold back the first picture the player sees. A capture always has the scene.
    const bool hideScene = !d.presented && !d.capturePath && uiCoversPlayArea(d.ui, area);
    // Set only after hideScene has read it, so no later frame can hide the scene.
    d.presented = true;
    d.frame.clear();
    d.frame.sceneHidden = hideScene;
    // The height is raised to at least 1 below, so an area with no height does not divide by zero.
    if (!hideScene)
        collectSceneDraws(*d.renderer, d.frame, static_cast<float>(area.width) / static_cast<float>(std::max(area.height, 1)));

    for (const UiDrawItem& item : d.ui.items) {
        UiDraw draw;
        if (const auto* rect = std::get_if<UiRectDraw>(&item)) {
            draw.kind = UiDraw::Kind::Rect;
            draw.rect = toPixels(rect->rect);
            draw.color = rect->color;
            draw.alpha = rect->alpha;
            draw.cornerRadius = rect->cornerRadius;
            if (!rect->sprite.empty()) draw.texture = spriteTexture(*d.renderer, rect->sprite);
            if (rect->clip) draw.clipped = true, draw.clip = toPixels(*rect->clip);
        } else {
            // An item is either a rectangle or a text; std::get would throw on a third kind, so a
            // new one needs its own branch here.
            const auto& text = std::get<UiTextDraw>(item);
            draw.kind = UiDraw::Kind::Text;
            draw.text = text.text;
            draw.position = text.position;
            draw.pixelSize = text.pixelSize;
            draw.color = text.color;
            draw.alpha = text.alpha;
            draw.align = toRenderAlign(text.align);
            draw.weight = text.bold ? FontWeight::Bold : FontWeight::Regular;
            if (text.clip) draw.clipped = true, draw.clip = toPixels(*text.clip);
        }
        d.frame.ui.push_back(std::move(draw));
    }
    // The bars take a darkened horizon, so they read as the frame of the scene, not a part of it.
    const Color horizon = d.frame.sky.horizon;
    // A horizon channel of 0.5 becomes 0.15; the bars stay opaque.
    const Color bars{horizon.r * 0.3f, horizon.g * 0.3f, horizon.b * 0.3f, 1.f};
    d.renderer->render(d.frame, size.width, size.height,
                       PixelRect{float(area.x), float(area.y), float(area.width), float(area.height)}, bars);
    // Strictly greater, so the earliest of equally busy frames is kept, and its stats are copied
    // whole.
    if (d.renderer->stats().drawCalls > d.busiest.drawCalls) d.busiest = d.renderer->stats();
    if (d.capturePath) {
        // Emptied first, so the text from before or from an earlier capture does not outlive a
        // success.
        d.captureError.clear();
        d.captured = d.renderer->capturePng(*d.capturePath, &d.captureError);
        // Makes the request one-shot; later frames are not captured until asked for again.
        d.capturePath.reset();
    }
    d.window->swap();
}

const RenderStats& Display::lastFrameStats() const { return impl_->renderer->stats(); }
const RenderStats& Display::busiestFrameStats() const { return impl_->busiest; }

// Only stores the path for present(); a second call before then replaces the first.
void Display::captureNextFrame(std::string path) { impl_->capturePath = std::move(path); }

bool Display::captureSucceeded(std::string* error) const {
    if (error) *error = impl_->captureError;
    return impl_->captured;
}

}  // namespace engine
