#include "engine/platform/Haptics.hpp"

#include "engine/platform/DesktopHaptics.hpp"
#include "engine/platform/Trace.hpp"

namespace engine {

void Haptics::impact(HapticImpact kind, HapticOptions options) {
    ++requestCount_;
    last_ = HapticRequest{kind, options, 0};
    last_->devicesReached = play(kind, options);
    if (tracing()) trace("haptic", {{"kind", toString(kind)}, {"delivered", last_->devicesReached > 0}});
}

Haptics& haptics() {
    // The one place that picks the platform's implementation: a phone build returns its own here.
    static DesktopHaptics instance;
    return instance;
}

const char* toString(HapticImpact kind) {
    switch (kind) {
        case HapticImpact::Light: return "light";
        case HapticImpact::Medium: return "medium";
        case HapticImpact::Heavy: return "heavy";
    }
    return "unknown";
}

}  // namespace engine
