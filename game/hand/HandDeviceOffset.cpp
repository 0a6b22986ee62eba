/*
 * Writes the XR input devices to the debug log once per component and registers the offset fields.
 * LogDevices is a free function, so other components can log their own list with it.
 */
#include "game/hand/HandDeviceOffset.hpp"

namespace Quorvik {

void DeviceOffset::describe(engine::Describe<DeviceOffset>& d) {
    d.field("deviceName", &DeviceOffset::deviceName)
        .field("posOffset", &DeviceOffset::posOffset)
        .field("rotOffset", &DeviceOffset::rotOffset);
}

void LogDevices(const std::vector<engine::XrInputDevice>& devices) {
    for (const engine::XrInputDevice& device : devices) {
        engine::debug(device.manufacturer);
        engine::debug(device.name);
        engine::debug("-------------");
    }
}

void HandDeviceOffset::describe(engine::Describe<HandDeviceOffset>& d) {
    d.field("offset", &HandDeviceOffset::offset).field("deviceOffsets", &HandDeviceOffset::deviceOffsets);
}

void HandDeviceOffset::onEnable() {
    // The flag is not reset on disable, so enabling again neither refreshes the list nor logs it.
    if (_enabledOnce) return;
    _enabledOnce = true;
    devices = engine::xrInputDevices();
    LogDevices(devices);
}

}  // namespace Quorvik
