/*
 * Picks the folder for stored data by falling through candidates: the command line, the platform's
 * own answer, the environment, the user's home and finally the working directory. Naming the
 * folder and creating it are separate steps, so a reader can ask for the path without touching the
 * disk.
 */
#include "engine/platform/DataDir.hpp"

#include "engine/platform/Log.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#ifdef __ANDROID__
#include <SDL.h>
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr const char* kAppFolder = "quorvik";

std::optional<fs::path> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    // The XDG rules say a relative value is to be ignored.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// A relative HOME counts as missing here too, and the password database is asked next.
fs::path homeDir() {
    if (auto home = absoluteFromEnvironment("HOME")) return *home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    std::error_code ec;
    // If this fails as well, the path is empty and the data folder becomes the relative
    // .local/share/quorvik.
    fs::path here = fs::current_path(ec);
    log("no home folder is known (HOME is unset); storing data under " + here.string());
    return here;
}

fs::path platformDataDir() {
#ifdef __ANDROID__
    if (char* pref = SDL_GetPrefPath("Quorvik", kAppFolder)) {
        fs::path path(pref);
        SDL_free(pref);
        return path;
    }
#endif
    if (auto xdg = absoluteFromEnvironment("XDG_DATA_HOME")) return *xdg / kAppFolder;
    return homeDir() / ".local" / "share" / kAppFolder;
}

}  // namespace

fs::path dataDirPath(std::optional<fs::path> fromCommandLine) {
    // An empty path counts as not given.
    return fromCommandLine && !fromCommandLine->empty() ? *fromCommandLine : platformDataDir();
}

fs::path resolveDataDir(std::optional<fs::path> fromCommandLine) {
    const fs::path dir = dataDirPath(std::move(fromCommandLine));
    // A failure is left for the stores to report: each says which of its contents then live in memory.
    std::error_code ec;
    // A folder that already exists is not an error.
    fs::create_directories(dir, ec);
    return dir;
}

}  // namespace engine
