// The XR input devices (headset controllers, hand trackers) the platform reports. The desktop has none;
// a headset build adds its implementation beside DesktopXrDevices and returns it from xrDevices().
#pragma once

#include <string>
#include <vector>

namespace engine {

struct XrInputDevice {
    std::string manufacturer;
    std::string name;

    bool operator==(const XrInputDevice&) const = default;
};

class XrDevices {
public:
    virtual ~XrDevices() = default;
    // The devices connected now.
    virtual std::vector<XrInputDevice> inputDevices() const = 0;
};

XrDevices& xrDevices();

// Shorthand for xrDevices().inputDevices().
std::vector<XrInputDevice> xrInputDevices();

}  // namespace engine
