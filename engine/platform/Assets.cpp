#include "engine/platform/Assets.hpp"

#include <SDL.h>

#include <cstdlib>

#ifndef QUORVIK_ASSETS_DIR
#define QUORVIK_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {
namespace fs = std::filesystem;

// The folder of the running executable, or nothing when the system will not say.
std::optional<fs::path> executableFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    if (char* base = SDL_GetBasePath()) {
        fs::path folder(base);
        SDL_free(base);
        return folder;
    }
    return std::nullopt;
}

bool looksLikeAssets(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "scenes" / "Build.json", ec);
}

// QUORVIK_ASSETS first; then the installed layout beside the executable (bin/ and share/quorvik/assets,
// which the build tree mirrors), or an assets folder right beside it; the source tree's folder last.
fs::path findRoot() {
    if (const char* env = std::getenv("QUORVIK_ASSETS"); env && *env) return fs::path(env);
    if (const auto folder = executableFolder()) {
        for (const fs::path& candidate : {*folder / ".." / "share" / "quorvik" / "assets", *folder / "assets"}) {
            if (looksLikeAssets(candidate)) return candidate.lexically_normal();
        }
    }
    return fs::path(QUORVIK_ASSETS_DIR);
}

fs::path& root() {
    static fs::path r = findRoot();
    return r;
}
}  // namespace

const std::filesystem::path& assetRoot() { return root(); }
void setAssetRoot(std::filesystem::path r) { root() = std::move(r); }

std::optional<std::string> readAsset(const std::string& relativePath, std::string* error, const FileLimit& limit) {
    return readCheckedFile(root() / relativePath, limit, error);
}

bool assetExists(const std::string& relativePath) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root() / relativePath, ec);
}

}  // namespace engine
