// The pointer-on-colliders service's face: pointer press, enter, exit and release on 3D colliders,
// through a ray from the main camera.
#pragma once

#include "engine/pointer/ColliderPointer.hpp"
#include "engine/pointer/ColliderPointerReceiver.hpp"
