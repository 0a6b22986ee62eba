// The one way the game reads a file it did not just write itself (assets, scripts, kept shader programs,
// the bytes of a store): the path, links followed, must name a regular file no larger than the limit for
// its kind. It is opened without blocking and checked again on the open descriptor, so a folder, a named
// pipe or a device is refused with one line instead of hanging the game or asking for all of memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// How large a file of one kind may be, and what the kind is called in a message.
struct FileLimit {
    std::string_view kind;  // "a scene or data file"
    std::uint64_t maxBytes;
};

namespace fileLimits {
inline constexpr std::uint64_t kMiB = 1024 * 1024;
// Scenes, prefabs, data assets, animations and the levels' plans: the largest shipped is under 100 KB.
inline constexpr FileLimit kJson{"a scene or data file", 16 * kMiB};
// A sound: the music is under 400 KB; 5 minutes of 16-bit stereo at 48 kHz is 55 MB.
inline constexpr FileLimit kSound{"a sound", 64 * kMiB};
// A picture (sprites, the font file).
inline constexpr FileLimit kImage{"a picture", 32 * kMiB};
inline constexpr FileLimit kFont{"a font", 32 * kMiB};
// An input script; said in --help.
inline constexpr FileLimit kScript{"a script", 64 * kMiB};
// A kept shader program: header and the driver's binary.
inline constexpr FileLimit kProgram{"a kept shader program", 64 * kMiB + 64};
// A store's own bytes, read whole to judge it apart from its log.
inline constexpr FileLimit kStore{"a store", 1024 * kMiB};
}  // namespace fileLimits

// The whole file, or nothing with `error` set to one line naming the file and what is wrong with it
// ("assets/sounds/Click.wav: is a folder, not a file").
std::optional<std::string> readCheckedFile(const std::filesystem::path& path, const FileLimit& limit,
                                           std::string* error = nullptr);

// Writes `bytes` as the whole file at `path`, checking every write and the close. A file that could not
// be written whole (a full disk, say) is removed rather than left cut off; `error` names the file and why.
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// "12.5 MB", for messages about sizes.
std::string describeBytes(std::uint64_t bytes);

}  // namespace engine
