// Inside the renderer: a linked GLSL program built from sources written in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; the version line is added here for the context at hand.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace engine::render_detail {

class GlProgram {
public:
    GlProgram() = default;
    // Compiles and links; throws RenderError naming the program and quoting the driver's log. `defines`
    // ("#define NAME value" lines) go right after the version line of both stages.
    GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource, bool gles,
              std::string_view defines = {});
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    GLuint id() const { return id_; }
    // Location of a uniform; -1 (ignored by glUniform*) when the driver optimised it away.
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace engine::render_detail
