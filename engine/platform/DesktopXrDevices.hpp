// XR devices on the desktop: there is no XR runtime, so the list is always empty. Inside engine/platform:
// the game sees XrDevices only.
#pragma once

#include "engine/platform/XrDevices.hpp"

namespace engine {

class DesktopXrDevices final : public XrDevices {
public:
    std::vector<XrInputDevice> inputDevices() const override { return {}; }
};

}  // namespace engine
