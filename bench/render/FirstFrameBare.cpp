// The yardstick for bench_first_frame: bare SDL and OpenGL open the same window (same driver choice,
// same context), clear one frame, present it, wait for the GPU, exit.
#include "bench/BareWindow.hpp"

#include <epoxy/gl.h>

int main(int, char**) {
    bench::BareWindow bare;
    if (!bench::openBareWindow("bench_first_frame_bare", "bare", bare)) return 1;
    glViewport(0, 0, 1080, 1920);
    glClearColor(0.78f, 0.9f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(bare.window);
    glFinish();
    bare.close();
    return 0;
}
