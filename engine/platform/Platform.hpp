// engine/platform: what the engine needs of the operating system. The log, the asset reader, the data
// directory, the stored settings, the analytics store, the trace, haptics, the XR device list and the Java
// bridge. The window and the frame loop (Display.hpp, GameLoop.hpp) belong to engine_runtime, not to this
// face.
#pragma once

#include "engine/platform/AnalyticsStore.hpp"
#include "engine/platform/Assets.hpp"
#include "engine/platform/BuildInfo.hpp"
#include "engine/platform/DataDir.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/JavaBridge.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/platform/XrDevices.hpp"
