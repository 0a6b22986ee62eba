/*
 * Fetches the device list afresh and logs it on every update.
 */
#include "game/hand/DemoSceneHelper.hpp"

#include "game/hand/HandDeviceOffset.hpp"

namespace Quorvik {

void DemoSceneHelper::update() {
    devices = engine::xrInputDevices();
    LogDevices(devices);
}

}  // namespace Quorvik
