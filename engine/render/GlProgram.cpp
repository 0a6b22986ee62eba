/*
 * Turns a pair of GLSL stage sources into one linked GL program and owns its id. Construction
 * tries a stored binary first, when a cache is given, and otherwise compiles both stages, links
 * them and offers the result to the cache. The same version header and defines feed both the
 * compiler and the cache key, so the two must change together. The constructor, move assignment
 * and destructor make GL calls, so they need the context current.
 */
#include "engine/render/GlProgram.hpp"

#include "engine/render/Renderer.hpp"

#include <utility>
#include <vector>

namespace engine::render_detail {

namespace {

// The version directive has to come before everything else in a shader, so this text leads the
// string. GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so
// without these lines such declarations would not compile there.
std::string header(bool gles, GLenum stage) {
    if (!gles) return "#version 330 core\n";
    std::string text = "#version 300 es\n";
    if (stage == GL_FRAGMENT_SHADER) {
        text += "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                "precision highp sampler2DShadow;\n";
    }
    return text;
}

GLuint compile(std::string_view program, GLenum stage, std::string_view source, bool gles, std::string_view defines) {
    const std::string text = header(gles, stage) + std::string(defines) + std::string(source);
    const GLuint shader = glCreateShader(stage);
    // A null length array makes GL read up to the terminating zero, and GL copies the text, so it
    // only has to live until glShaderSource returns.
    const char* pointer = text.c_str();
    glShaderSource(shader, 1, &pointer, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating zero and may be 0; at least one zeroed byte
        // keeps log.data() a valid C string for the message.
        std::vector<char> log(std::size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        throw RenderError("Renderer: " + std::string(program) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                          " shader does not compile (" + (gles ? "GLSL ES 3.00" : "GLSL 3.30") + "):\n" + log.data());
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource, bool gles,
                     std::string_view defines, const ProgramCache* cache) {
    // What the cache's key covers: both stages exactly as the driver is given them.
    std::string sources;
    if (cache) {
        // The zero byte marks where one stage ends, so moving text from one stage to the other
        // changes the key.
        sources = header(gles, GL_VERTEX_SHADER) + std::string(defines) + std::string(vertexSource) + '\0' +
                  header(gles, GL_FRAGMENT_SHADER) + std::string(defines) + std::string(fragmentSource);
        if (const auto binary = cache->load(name, sources)) {
            id_ = glCreateProgram();
            glProgramBinary(id_, binary->format, binary->bytes.data(), GLsizei(binary->bytes.size()));
            GLint ok = GL_FALSE;
            glGetProgramiv(id_, GL_LINK_STATUS, &ok);
            if (ok == GL_TRUE) {
                fromCache_ = true;
                return;
            }
            // Refused (the driver changed in a way its strings do not show): built from the sources below,
            // leaving no error behind for the calls after it.
            glDeleteProgram(id_);
            // Back to zero, because the compile below may throw and the id just deleted must not
            // linger.
            id_ = 0;
            while (glGetError() != GL_NO_ERROR) {
            }
        }
    }
    const GLuint vertex = compile(name, GL_VERTEX_SHADER, vertexSource, gles, defines);
    GLuint fragment = 0;
    try {
        fragment = compile(name, GL_FRAGMENT_SHADER, fragmentSource, gles, defines);
    } catch (...) {
        // The vertex shader has no owner object, so it is released by hand before the error
        // travels on.
        glDeleteShader(vertex);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    // This hint takes effect at the next link, so it has to be set before glLinkProgram.
    if (cache) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(id_);
    // Detached, the two stages go at once: only the linked program is drawn with, and a driver that kept
    // each stage's compiled form for as long as it is attached would hold it for the program's life.
    glDetachShader(id_, vertex);
    glDetachShader(id_, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(std::size_t(std::max(length, 1)), '\0');
        glGetProgramInfoLog(id_, GLsizei(log.size()), nullptr, log.data());
        // A constructor that throws never gets its destructor run, so the program is deleted here,
        // after its log has been read.
        glDeleteProgram(id_);
        id_ = 0;
        throw RenderError("Renderer: " + std::string(name) + " program does not link:\n" + log.data());
    }
    if (cache) {
        GLint length = 0;
        glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
        // A driver that offers no program binaries reports length 0, and nothing is stored then.
        if (length > 0) {
            ProgramCache::Binary binary;
            binary.bytes.resize(std::size_t(length));
            GLsizei written = 0;
            glGetProgramBinary(id_, length, &written, &binary.format, binary.bytes.data());
            // Trimmed to the bytes the driver really wrote; a failed retrieval leaves written at
            // 0, and the empty result is not stored.
            binary.bytes.resize(std::size_t(std::max(written, 0)));
            if (!binary.bytes.empty()) cache->store(name, sources, binary);
        }
    }
}

// Leaves the source with id 0, which its destructor skips, so a single object deletes the program.
GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), fromCache_(std::exchange(other.fromCache_, false)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
        fromCache_ = std::exchange(other.fromCache_, false);
    }
    return *this;
}

GlProgram::~GlProgram() {
    if (id_ != 0) glDeleteProgram(id_);
}

}  // namespace engine::render_detail
