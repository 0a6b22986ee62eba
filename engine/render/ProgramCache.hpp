// Linked GLSL programs kept between runs: the driver's own binary of each program (glGetProgramBinary),
// one file per program in a folder of the game's data, so that the next start links from it
// (glProgramBinary) instead of compiling the sources again. A file is used only when it was written for
// the same program (its name and sources) on the same driver (renderer, version and vendor strings) and
// its contents check out; anything else (another driver after an update, a cut-off or damaged file, a
// binary the driver refuses) is ignored, the program is compiled from its sources and the file written
// afresh. The header also records the program's interface (its active attributes and uniforms) as it
// was when compiled: a binary that links but shows another interface is some other program's, and
// GlProgram refuses it and removes the file. A folder that cannot be written only means the next start
// compiles again.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render_detail {

class ProgramCache {
public:
    // What the driver gives for a program and takes back.
    struct Binary {
        GLenum format = 0;
        std::vector<std::uint8_t> bytes;
        std::uint64_t interface = 0;  // interfaceOf() of the program the binary was taken from
    };

    // `driver` names the driver the binaries belong to (its renderer, version and vendor strings).
    ProgramCache(std::filesystem::path folder, std::string driver);

    // Whether this context can hand out program binaries at all (GL 4.1, ARB_get_program_binary or
    // GLES 3.0, with at least one binary format).
    static bool supported();
    // The driver identity of the current context.
    static std::string currentDriver();

    // The binary stored for program `name` built from `sources`, when its file is whole and was written
    // for this program on this driver. A file that is there but is not a regular file, or is too large,
    // is refused with `problem` (when given) saying so; a missing or outdated one is refused quietly.
    std::optional<Binary> load(std::string_view name, std::string_view sources, std::string* problem = nullptr) const;
    // Stores `binary` for the next run (written whole or not at all); false when it could not be written.
    bool store(std::string_view name, std::string_view sources, const Binary& binary) const;

    // Removes a file that turned out not to serve; false when it could not be removed.
    bool forget(std::string_view name) const;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileFor(std::string_view name) const;

    // One active attribute or uniform of a linked program, as the driver lists it.
    struct ActiveName {
        bool attribute = false;
        std::string name;  // "uLights[0].colour" for a member of an array of structs
        GLenum type = 0;
        GLint size = 0;
    };
    static std::vector<ActiveName> activeNames(GLuint program);
    // A fingerprint of a linked program's active attributes and uniforms (names, types and sizes).
    static std::uint64_t interfaceOf(GLuint program);

private:
    std::uint64_t keyOf(std::string_view name, std::string_view sources) const;

    std::filesystem::path folder_;
    std::string driver_;
};

}  // namespace engine::render_detail
