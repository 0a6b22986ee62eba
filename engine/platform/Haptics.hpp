// Haptics: the short taps the game gives on a hit. The game asks for an impact; the platform decides how it
// is felt. The desktop turns it into a brief rumble of a game controller (see DesktopHaptics.hpp); a phone
// build adds its own implementation beside it and returns it from haptics().
#pragma once

#include <optional>

namespace engine {

enum class HapticImpact { Light, Medium, Heavy };

struct HapticOptions {
    // Where the device has no haptic engine, buzz its vibration motor instead (phones only).
    bool fallbackToVibration = false;
    // Rumble game controllers (the desktop's only way to be felt).
    bool rumbleControllers = true;
    // The controller to rumble, as SDL's controller events name it (its joystick instance id); -1: every
    // open controller.
    int controllerId = -1;

    bool operator==(const HapticOptions&) const = default;
};

struct HapticRequest {
    HapticImpact kind = HapticImpact::Light;
    HapticOptions options{};
    int devicesReached = 0;  // how many devices were asked to play it (controllers on the desktop)

    bool operator==(const HapticRequest&) const = default;
};

// What every implementation shares: each request is counted and kept, whether or not anything was felt,
// so that tests (and the debug viewer) can see what the game asked for; each is a "haptic" trace line.
class Haptics {
public:
    virtual ~Haptics() = default;
    Haptics() = default;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // Never fails: without a device that can play it, the request is only counted.
    void impact(HapticImpact kind, HapticOptions options = {});

    int requestCount() const { return requestCount_; }
    std::optional<HapticRequest> lastRequest() const { return last_; }

protected:
    // Plays one impact; returns how many devices were asked to play it.
    virtual int play(HapticImpact kind, const HapticOptions& options) = 0;

private:
    int requestCount_ = 0;
    std::optional<HapticRequest> last_;
};

// The game's haptics: the desktop implementation here.
Haptics& haptics();

const char* toString(HapticImpact kind);

}  // namespace engine
