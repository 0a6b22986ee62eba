// Inside the renderer: a linked GLSL program built from sources written in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; the version line is added here for the context at hand.
#pragma once

#include "engine/render/ProgramCache.hpp"

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace engine::render_detail {

class GlProgram {
public:
    GlProgram() = default;
    // Compiles and links; throws RenderError naming the program and quoting the driver's log. `defines`
    // ("#define NAME value" lines) go right after the version line of both stages. With a cache, a binary
    // kept for exactly these sources on this driver is linked instead, and a program built from the
    // sources is kept for the next run.
    GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource, bool gles,
              std::string_view defines = {}, const ProgramCache* cache = nullptr);
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    GLuint id() const { return id_; }
    // Linked from a kept binary rather than compiled.
    bool fromCache() const { return fromCache_; }
    // Location of a uniform; -1 (ignored by glUniform*) when the driver optimised it away.
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
    bool fromCache_ = false;
};

}  // namespace engine::render_detail
