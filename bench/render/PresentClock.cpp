// Preloaded into a program (LD_PRELOAD) by bench/memory/peak_rss.sh: writes the wall-clock time at which
// the program's first SDL_GL_SwapWindow returned, so that exec to the first presented frame is measured
// the same way for the game and for the bare program, apart from how each one exits.
//   PRESENT_CLOCK_FILE=out.txt LD_PRELOAD=libbench_present_clock.so PROGRAM ...
#include <SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static bool presented = false;
    if (real) real(window);
    if (presented) return;
    presented = true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (const char* path = std::getenv("PRESENT_CLOCK_FILE"); path && *path) {
        if (std::FILE* out = std::fopen(path, "a")) {
            std::fprintf(out, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            std::fclose(out);
        }
    }
}
