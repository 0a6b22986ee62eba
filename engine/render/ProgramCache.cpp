/*
 * Stores and reloads driver-made program binaries, one file per program name, each with a fixed
 * header in front of its payload. store() writes the header fields in the order load() reads them
 * by offset, and both derive the key from driver, name and sources, so a change in any of these
 * turns an old file into a miss. load() hands back a binary only after size, magic, key and
 * payload hash agree. The interface fingerprint is merely carried along for the caller to compare
 * with interfaceOf() on the linked program.
 */
#include "engine/render/ProgramCache.hpp"

#include "engine/platform/CheckedFile.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace engine::render_detail {

namespace {

// File layout, little-endian as written by this machine: magic, key, format, size, payload hash,
// interface fingerprint, payload.
constexpr std::array<char, 8> kMagic{'Q', 'V', 'P', 'R', 'O', 'G', '0', '2'};
constexpr std::size_t kHeaderSize = 8 + 8 + 4 + 4 + 8 + 8;
// Far beyond any real program; a size field above it is damage, not a program.
constexpr std::uint32_t kMaxBinary = 64u << 20;

// FNV-1a. Passing an earlier result as `hash` continues it, so several strings can be hashed as
// one sequence. These values end up in the files, so changing the function makes existing files
// miss.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::uint64_t hashBytes(const std::vector<std::uint8_t>& bytes) {
    return fnv1a(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Copies raw bytes with no padding, so the field offsets are plain sums of the sizes: key at 8,
// format 16, size 20, payload hash 24, interface 32, payload 40.
template <typename T>
void put(std::string& out, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.append(raw, sizeof(T));
}

template <typename T>
T get(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// glGetString returns null on an error, and a std::string must not be built from null.
std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path folder, std::string driver)
    : folder_(std::move(folder)), driver_(std::move(driver)) {}

// Needs a current context. epoxy gives versions as major * 10 + minor, so 41 means 4.1. The format
// count is asked for as well, because a driver may support the calls yet offer no format.
bool ProgramCache::supported() {
    const bool core = epoxy_is_desktop_gl() ? (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary"))
                                            : epoxy_gl_version() >= 30;
    if (!core) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

std::string ProgramCache::currentDriver() {
    return glString(GL_RENDERER) + '\n' + glString(GL_VERSION) + '\n' + glString(GL_VENDOR);
}

std::filesystem::path ProgramCache::fileFor(std::string_view name) const { return folder_ / (std::string(name) + ".bin"); }

std::uint64_t ProgramCache::keyOf(std::string_view name, std::string_view sources) const {
    // The driver, the program's name and its sources, with a separator no source holds so that no two
    // run together.
    const std::string_view separator("\0", 1);
    // Reads from the inside out: driver, separator, name, separator, sources. The separator's
    // length is given explicitly, since a view made from "\0" alone would be empty.
    return fnv1a(sources, fnv1a(separator, fnv1a(name, fnv1a(separator, fnv1a(driver_)))));
}

std::optional<ProgramCache::Binary> ProgramCache::load(std::string_view name, std::string_view sources,
                                                       std::string* problem) const {
    const std::filesystem::path file = fileFor(name);
    std::error_code ec;
    // symlink_status does not follow links, so a link with no target still counts as present and
    // goes on to the checked read instead of passing for a missing file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::nullopt;
    std::string why;
    const std::optional<std::string> text = readCheckedFile(file, fileLimits::kProgram, &why);
    if (!text) {
        if (problem) *problem = why;
        return std::nullopt;
    }
    // Guards the fixed-offset reads below, which reach up to byte 40.
    if (text->size() < kHeaderSize) return std::nullopt;
    const char* header = text->data();
    if (std::memcmp(header, kMagic.data(), kMagic.size()) != 0) return std::nullopt;
    if (get<std::uint64_t>(header + 8) != keyOf(name, sources)) return std::nullopt;
    Binary binary;
    binary.format = get<std::uint32_t>(header + 16);
    const auto size = get<std::uint32_t>(header + 20);
    const auto hash = get<std::uint64_t>(header + 24);
    binary.interface = get<std::uint64_t>(header + 32);
    if (size == 0 || size > kMaxBinary) return std::nullopt;
    // Exactly the payload the header describes: a shorter file is cut off, a longer one is not this one.
    if (text->size() != kHeaderSize + size) return std::nullopt;
    binary.bytes.assign(text->begin() + std::ptrdiff_t(kHeaderSize), text->end());
    if (hashBytes(binary.bytes) != hash) return std::nullopt;
    return binary;
}

// Removing a file that does not exist sets no error, so that counts as success too.
bool ProgramCache::forget(std::string_view name) const {
    std::error_code ec;
    std::filesystem::remove(fileFor(name), ec);
    return !ec;
}

std::vector<ProgramCache::ActiveName> ProgramCache::activeNames(GLuint program) {
    std::vector<ActiveName> names;
    for (const bool attributes : {true, false}) {
        GLint count = 0;
        GLint longest = 0;
        glGetProgramiv(program, attributes ? GL_ACTIVE_ATTRIBUTES : GL_ACTIVE_UNIFORMS, &count);
        glGetProgramiv(program, attributes ? GL_ACTIVE_ATTRIBUTE_MAX_LENGTH : GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
        // The reported maximum includes the terminating null, while `length` leaves it out; the
        // lower bound keeps the buffer usable when the driver reports 0.
        std::vector<char> buffer(std::size_t(std::max(longest, 1)) + 1, '\0');
        for (GLint i = 0; i < count; ++i) {
            GLsizei length = 0;
            ActiveName active;
            active.attribute = attributes;
            if (attributes)
                glGetActiveAttrib(program, GLuint(i), GLsizei(buffer.size()), &length, &active.size, &active.type, buffer.data());
            else
                glGetActiveUniform(program, GLuint(i), GLsizei(buffer.size()), &length, &active.size, &active.type, buffer.data());
            active.name.assign(buffer.data(), std::size_t(std::max(length, 0)));
            names.push_back(std::move(active));
        }
    }
    return names;
}

// A single vec4 uniform named uTint becomes "uniform uTint 35666 1". Locations are left out, so
// they do not affect the fingerprint.
std::uint64_t ProgramCache::interfaceOf(GLuint program) {
    // Sorted by name, so the driver's order of listing does not matter.
    std::vector<std::string> entries;
    for (const ActiveName& active : activeNames(program))
        entries.push_back(std::string(active.attribute ? "in " : "uniform ") + active.name + " " + std::to_string(active.type) + " " +
                          std::to_string(active.size));
    std::sort(entries.begin(), entries.end());
    std::uint64_t hash = fnv1a("interface");
    // The extra byte is the string's terminating null, which keeps neighbouring entries from
    // running together.
    for (const std::string& entry : entries) hash = fnv1a(std::string_view(entry.data(), entry.size() + 1), hash);
    return hash;
}

bool ProgramCache::store(std::string_view name, std::string_view sources, const Binary& binary) const {
    // The same bounds as in load(), so no file is written that load() would turn down for its
    // payload size.
    if (binary.bytes.empty() || binary.bytes.size() > kMaxBinary) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // The error code is tested because create_directories also returns false when the folder
    // already exists.
    if (ec) return false;
    std::string header;
    header.append(kMagic.data(), kMagic.size());
    put<std::uint64_t>(header, keyOf(name, sources));
    put<std::uint32_t>(header, std::uint32_t(binary.format));
    put<std::uint32_t>(header, std::uint32_t(binary.bytes.size()));
    put<std::uint64_t>(header, hashBytes(binary.bytes));
    put<std::uint64_t>(header, binary.interface);
    // Written beside the file and renamed over it, so a reader sees the old file or the new one, whole.
    const std::filesystem::path file = fileFor(name);
    std::filesystem::path partial = file;
    // The process id keeps two running copies of the game from writing into the same partial file.
    // Staying in the same folder keeps the rename within one file system.
    partial += ".part" + std::to_string(::getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(header.data(), std::streamsize(header.size()));
        out.write(reinterpret_cast<const char*>(binary.bytes.data()), std::streamsize(binary.bytes.size()));
        // Closed before the test because buffered bytes may only reach the disk here. The stream
        // also remembers a failed open or an earlier failed write, so this one check covers them
        // all.
        out.close();
        if (!out) {
            std::filesystem::remove(partial, ec);
            return false;
        }
    }
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace engine::render_detail
