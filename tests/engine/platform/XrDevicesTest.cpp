// XR devices on the desktop: there is no XR runtime, so the list is empty (and the game treats an empty
// list as "not in a headset").
#include "engine/platform/Platform.hpp"

#include <gtest/gtest.h>

TEST(XrDevices, TheDesktopHasNone) {
    EXPECT_TRUE(engine::xrInputDevices().empty());
    EXPECT_TRUE(engine::xrDevices().inputDevices().empty());
    EXPECT_EQ(&engine::xrDevices(), &engine::xrDevices());
}
