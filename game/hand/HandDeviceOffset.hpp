// Comes with the hand for headset builds: lists the XR input devices in the log when first enabled.
// The offsets are level data that nothing applies.
#pragma once

#include "engine/platform/Platform.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <string>
#include <vector>

namespace Quorvik {

struct DeviceOffset {
    std::string deviceName;
    engine::Vector3 posOffset{0.f};
    engine::Vector3 rotOffset{0.f};

    static void describe(engine::Describe<DeviceOffset>& d);
};

// Each device as three log lines: its manufacturer, its name, then "-------------".
void LogDevices(const std::vector<engine::XrInputDevice>& devices);

class HandDeviceOffset : public engine::Component {
public:
    engine::Ref<engine::Transform> offset;
    std::vector<DeviceOffset> deviceOffsets;
    std::vector<engine::XrInputDevice> devices;

    void onEnable() override;

    static void describe(engine::Describe<HandDeviceOffset>& d);

private:
    bool _enabledOnce = false;
};

}  // namespace Quorvik
