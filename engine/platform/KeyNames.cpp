#include "engine/platform/KeyNames.hpp"

#include <SDL.h>

namespace engine {

bool isKeyName(const std::string& name) {
    if (name.empty()) return false;
    // One character (a UTF-8 sequence) names the key that types it.
    const auto lead = static_cast<unsigned char>(name[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == name.size()) return true;
    // The scancode table needs no initialised video, unlike the keycode lookup.
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

}  // namespace engine
