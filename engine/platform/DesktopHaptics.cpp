#include "engine/platform/DesktopHaptics.hpp"

#include "engine/platform/Log.hpp"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace engine {

Rumble rumbleFor(HapticImpact kind) {
    switch (kind) {
        case HapticImpact::Light: return {0x1800, 0x3000, 40};
        case HapticImpact::Medium: return {0x4000, 0x6000, 60};
        case HapticImpact::Heavy: return {0x9000, 0xa000, 90};
    }
    return {0, 0, 0};
}

DesktopHaptics::~DesktopHaptics() {
    // After an SDL_Quit elsewhere the controllers are already closed and the subsystem is down.
    if (!started_ || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    for (const std::int32_t id : opened_) {
        if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(controller);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool DesktopHaptics::start() {
    if (started_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return true;
    // Someone shut SDL down under us: what we had opened is gone with it.
    started_ = false;
    opened_.clear();
    if (failedToStart_) return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        failedToStart_ = true;
        log(std::string("haptics: SDL's game-controller subsystem did not start (") + SDL_GetError() +
            "); impacts are not felt this session");
        return false;
    }
    started_ = true;
    return true;
}

void DesktopHaptics::openAttachedControllers() {
    // Forget the controllers that were unplugged since the last impact.
    std::erase_if(opened_, [](std::int32_t id) {
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(id);
        if (controller && SDL_GameControllerGetAttached(controller)) return false;
        if (controller) SDL_GameControllerClose(controller);
        return true;
    });
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!SDL_IsGameController(index)) continue;
        const std::int32_t id = SDL_JoystickGetDeviceInstanceID(index);
        if (std::find(opened_.begin(), opened_.end(), id) != opened_.end()) continue;
        if (SDL_GameControllerOpen(index)) opened_.push_back(id);
    }
}

int DesktopHaptics::play(HapticImpact kind, const HapticOptions& options) {
    if (!options.rumbleControllers || !start()) return 0;
    // Also what notices controllers plugged in since the last impact, and ends an earlier rumble whose
    // time is up, when no window is pumping SDL's events (headless runs).
    SDL_GameControllerUpdate();
    openAttachedControllers();
    const Rumble rumble = rumbleFor(kind);
    int reached = 0;
    for (const std::int32_t id : opened_) {
        if (options.controllerId != -1 && options.controllerId != id) continue;
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(id);
        // A controller without motors answers -1: it is simply not felt.
        if (controller && SDL_GameControllerRumble(controller, rumble.lowFrequency, rumble.highFrequency,
                                                   rumble.durationMs) == 0)
            ++reached;
    }
    return reached;
}

}  // namespace engine
