// The dispatcher of pointer events to 3D colliders. Step 1 of the frame, after the UI dispatcher: each
// of the frame's pointer events not yet handled, in order, is cast into the world from the main camera
// and sent to the receivers of the collider it meets (see ColliderPointerReceiver.hpp).
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace engine {

class ColliderPointer {
public:
    ColliderPointer() = delete;

    // Handles this frame's pointer events not yet handled.
    static void processInput();
    // The object under the pointer at the last event (nullptr when none), and the one the press is on.
    static SceneObject* hovered();
    static SceneObject* pressed();
    // Forgets the press and the object under the pointer (scene loads, tests).
    static void reset();
};

// The receiving object for a collider's object: the nearest from it upwards holding a receiver.
SceneObject* colliderPointerReceiverFor(SceneObject* hit);

}  // namespace engine
