#include "engine/platform/XrDevices.hpp"

#include "engine/platform/DesktopXrDevices.hpp"

namespace engine {

XrDevices& xrDevices() {
    // The one place that picks the platform's implementation: a headset build returns its own here.
    static DesktopXrDevices instance;
    return instance;
}

std::vector<XrInputDevice> xrInputDevices() { return xrDevices().inputDevices(); }

}  // namespace engine
