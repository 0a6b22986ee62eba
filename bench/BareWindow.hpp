// The bare programs' window: plain SDL and OpenGL, with the game's driver choice (offscreen when there
// is no display), its context (3.3 core, double-buffered, 24-bit depth, 8-bit stencil) and its size.
// The yardsticks use no engine code, so this is all they share.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    void close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// A hidden 1080x1920 window with its context current and no vsync; nothing (after a line on stderr
// naming `program`) when it cannot be made.
inline bool openBareWindow(const char* program, const char* title, BareWindow& out) {
    const char* display = std::getenv("DISPLAY");
    if ((display == nullptr || *display == '\0') && std::getenv("SDL_VIDEODRIVER") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: %s\n", program, SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    out.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1080, 1920, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    out.context = out.window != nullptr ? SDL_GL_CreateContext(out.window) : nullptr;
    if (out.context == nullptr) {
        std::fprintf(stderr, "%s: %s\n", program, SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    return true;
}

}  // namespace bench
