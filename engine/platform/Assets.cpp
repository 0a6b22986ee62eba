#include "engine/platform/Assets.hpp"

#include <SDL.h>

#include <cstdlib>

#ifndef QUORVIK_ASSETS_DIR
#define QUORVIK_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {
std::filesystem::path& root() {
    static std::filesystem::path r = [] {
        if (const char* env = std::getenv("QUORVIK_ASSETS"); env && *env) return std::filesystem::path(env);
        return std::filesystem::path(QUORVIK_ASSETS_DIR);
    }();
    return r;
}
}  // namespace

const std::filesystem::path& assetRoot() { return root(); }
void setAssetRoot(std::filesystem::path r) { root() = std::move(r); }

std::optional<std::string> readAsset(const std::string& relativePath, std::string* error) {
    const std::string full = (root() / relativePath).string();
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw) {
        if (error) *error = "cannot open " + full + ": " + SDL_GetError();
        return std::nullopt;
    }
    std::string data;
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) data.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < data.size()) {
        const size_t n = SDL_RWread(rw, data.data() + got, 1, data.size() - got);
        if (n == 0) break;
        got += n;
    }
    SDL_RWclose(rw);
    if (got != data.size()) {
        if (error) *error = "short read of " + full;
        return std::nullopt;
    }
    return data;
}

bool assetExists(const std::string& relativePath) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root() / relativePath, ec);
}

}  // namespace engine
