#include "engine/render/GlProgram.hpp"

#include "engine/platform/Log.hpp"
#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <cctype>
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

bool isNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `word` stands in `sources` as a whole name.
bool namedIn(std::string_view sources, std::string_view word) {
    for (std::size_t at = sources.find(word); at != std::string_view::npos; at = sources.find(word, at + 1)) {
        const bool startsWord = at == 0 || !isNamePart(sources[at - 1]);
        const std::size_t end = at + word.size();
        if (startsWord && (end == sources.size() || !isNamePart(sources[end]))) return true;
    }
    return false;
}

// Every active attribute and uniform of a program linked from a kept binary is one the sources declare
// ("uLights[0].colour" counts as "uLights"), and the interface is the one recorded when it was compiled.
// Anything else is some other program's binary under this program's name.
std::string interfaceMismatch(GLuint program, std::string_view sources, std::uint64_t recorded) {
    for (const ProgramCache::ActiveName& active : ProgramCache::activeNames(program)) {
        const std::string base = active.name.substr(0, active.name.find_first_of("[."));
        if (base.rfind("gl_", 0) == 0) continue;
        if (!namedIn(sources, base))
            return std::string(active.attribute ? "an attribute " : "a uniform ") + active.name + " its sources do not declare";
    }
    if (ProgramCache::interfaceOf(program) != recorded) return "attributes and uniforms other than those it was kept with";
    return {};
}

}  // namespace

GlProgram::GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource, bool gles,
                     std::string_view defines, const ProgramCache* cache) {
    // What the cache's key covers: both stages exactly as the driver is given them.
    std::string sources;
    if (cache) {
        sources = header(gles, GL_VERTEX_SHADER) + std::string(defines) + std::string(vertexSource) + '\0' +
                  header(gles, GL_FRAGMENT_SHADER) + std::string(defines) + std::string(fragmentSource);
        std::string problem;
        if (const auto binary = cache->load(name, sources, &problem)) {
            id_ = glCreateProgram();
            glProgramBinary(id_, binary->format, binary->bytes.data(), GLsizei(binary->bytes.size()));
            GLint ok = GL_FALSE;
            glGetProgramiv(id_, GL_LINK_STATUS, &ok);
            if (ok == GL_TRUE) {
                const std::string mismatch = interfaceMismatch(id_, sources, binary->interface);
                if (mismatch.empty()) {
                    fromCache_ = true;
                    return;
                }
                // Fails closed: a binary that links but is another program would draw every frame wrong.
                const bool removed = cache->forget(name);
                log("Renderer: " + cache->fileFor(name).string() + ": the kept " + std::string(name) + " program has " +
                    mismatch + "; " + (removed ? "removed it and" : "could not remove it;") + " compiled it from its sources");
            }
            // Refused (the driver changed in a way its strings do not show, or the check above): built from
            // the sources below, leaving no error behind for the calls after it.
            glDeleteProgram(id_);
            id_ = 0;
            while (glGetError() != GL_NO_ERROR) {
            }
        } else if (!problem.empty()) {
            log("Renderer: " + problem + "; compiled the " + std::string(name) + " program from its sources");
        }
    }
    const GLuint vertex = compile(name, GL_VERTEX_SHADER, vertexSource, gles, defines);
    GLuint fragment = 0;
    try {
        fragment = compile(name, GL_FRAGMENT_SHADER, fragmentSource, gles, defines);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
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
        glDeleteProgram(id_);
        id_ = 0;
        throw RenderError("Renderer: " + std::string(name) + " program does not link:\n" + log.data());
    }
    if (cache) {
        GLint length = 0;
        glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
        if (length > 0) {
            ProgramCache::Binary binary;
            binary.bytes.resize(std::size_t(length));
            GLsizei written = 0;
            glGetProgramBinary(id_, length, &written, &binary.format, binary.bytes.data());
            binary.bytes.resize(std::size_t(std::max(written, 0)));
            binary.interface = ProgramCache::interfaceOf(id_);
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
