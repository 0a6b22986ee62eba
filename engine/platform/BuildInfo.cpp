/*
 * The build's configured development setting becomes the starting value of one process-wide flag,
 * which a setter can override and later queries then return.
 */
#include "engine/platform/BuildInfo.hpp"

namespace engine {
namespace {

#ifdef QUORVIK_DEVELOPMENT_BUILD
constexpr bool kConfigured = true;
#else
constexpr bool kConfigured = false;
#endif

bool& developmentFlag() {
    static bool development = kConfigured;
    return development;
}

}  // namespace

bool isDevelopmentBuild() { return developmentFlag(); }
void setDevelopmentBuild(bool development) { developmentFlag() = development; }

}  // namespace engine
