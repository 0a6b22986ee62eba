// A yardstick for the game's memory: bench_first_frame_bare's window and context, which also compiles
// PROGRAMS small GLSL programs (each a little different, so none is shared) and draws a triangle with
// each in every one of FRAMES frames. Against the bare program it shows what the GL driver itself keeps
// once it has compiled and run shaders at all (on a software rasteriser: its compiler's code and heap),
// before any of the game's own data.
//   bench_memory_bare_draw [--programs K] [--frames N]   (other arguments are ignored)
#include "bench/BareWindow.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

GLuint compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) std::fprintf(stderr, "bench_memory_bare_draw: a shader did not compile\n");
    return shader;
}

GLuint program(int k) {
    const std::string vertex = "#version 330 core\nlayout(location = 0) in vec2 aPosition;\nvoid main() {\n"
                               "    gl_Position = vec4(aPosition * " + std::to_string(1.0 - 0.01 * k) + ", 0.0, 1.0);\n}\n";
    const std::string fragment = "#version 330 core\nout vec4 oColor;\nuniform vec4 uColor;\nvoid main() {\n"
                                 "    oColor = uColor * vec4(" + std::to_string(0.5 + 0.01 * k) + ", 1.0, 1.0, 1.0);\n}\n";
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    const GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return id;
}

}  // namespace

int main(int argc, char** argv) {
    int programs = 1;
    int frames = 1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--programs") == 0) programs = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[++i]));
    }
    bench::BareWindow bare;
    if (!bench::openBareWindow("bench_memory_bare_draw", "bare draw", bare)) return 1;
    std::vector<GLuint> ids;
    for (int k = 0; k < programs; ++k) ids.push_back(program(k));
    const float triangle[] = {-0.8f, -0.8f, 0.8f, -0.8f, 0.f, 0.8f};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glViewport(0, 0, 1080, 1920);
    for (int f = 0; f < frames; ++f) {
        glClearColor(0.78f, 0.9f, 1.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const GLuint id : ids) {
            glUseProgram(id);
            glUniform4f(glGetUniformLocation(id, "uColor"), 1.f, 0.5f, 0.2f, 1.f);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        SDL_GL_SwapWindow(bare.window);
    }
    glFinish();
    for (const GLuint id : ids) glDeleteProgram(id);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    bare.close();
    return 0;
}
