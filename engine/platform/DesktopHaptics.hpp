// Haptics on the desktop: an impact is a short rumble of the game controllers that are plugged in. SDL's
// game-controller subsystem is started on the first impact that asks for a rumble (and stopped again with
// this object); controllers are opened as they are first needed. Without SDL, without controllers, or
// with controllers that cannot rumble, an impact is only counted. There is no vibration motor to fall
// back to. Inside engine/platform: the game sees Haptics only.
#pragma once

#include "engine/platform/Haptics.hpp"

#include <cstdint>
#include <vector>

namespace engine {

struct Rumble {
    std::uint16_t lowFrequency;   // 0..65535, the heavy motor
    std::uint16_t highFrequency;  // 0..65535, the light motor
    std::uint32_t durationMs;

    bool operator==(const Rumble&) const = default;
};

// How each impact feels on a controller: a light one is a short, weak tap.
Rumble rumbleFor(HapticImpact kind);

class DesktopHaptics final : public Haptics {
public:
    DesktopHaptics() = default;
    ~DesktopHaptics() override;

    // True once SDL's game-controller subsystem has been started for the rumbles.
    bool controllersAvailable() const { return started_; }

protected:
    int play(HapticImpact kind, const HapticOptions& options) override;

private:
    bool start();
    void openAttachedControllers();

    bool started_ = false;
    bool failedToStart_ = false;        // logged once; no second attempt this session
    std::vector<std::int32_t> opened_;  // instance ids of the controllers we opened
};

}  // namespace engine
