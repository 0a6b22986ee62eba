// A component that takes the pointer's press, enter, exit and release on the 3D colliders of its object
// (or of its children that hold no receiver of their own). Derive from it and override what you need.
//
// The pointer ray goes from the main camera through the pointer position; the collider it meets first is
// under the pointer (triggers count, as for any ray cast). UI graphics that catch the pointer lie on top of
// the world: a press on them reaches no collider.
//   down   the pointer was pressed over the collider
//   enter  the pointer came over the collider (held or not)
//   exit   the pointer left the collider (`held` says whether it was pressed at that moment)
//   up     a press that began on the collider ended, wherever the pointer is now
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace engine {

struct ColliderPointerEventData {
    Vector2 position{0.f};       // the pointer now, screen pixels (origin bottom-left, y up)
    Vector2 pressPosition{0.f};  // where the current or last press began
    bool held = false;           // the pointer was pressed at the time of the event
};

class ColliderPointerReceiver : public Component {
public:
    ColliderPointerReceiver() { ++count(); }
    ~ColliderPointerReceiver() override { --count(); }

    // How many receivers exist (templates included): with none, the frame casts no pointer rays.
    static int& count() {
        static int receivers = 0;
        return receivers;
    }

    virtual void onColliderPointerDown(const ColliderPointerEventData&) {}
    virtual void onColliderPointerEnter(const ColliderPointerEventData&) {}
    virtual void onColliderPointerExit(const ColliderPointerEventData&) {}
    virtual void onColliderPointerUp(const ColliderPointerEventData&) {}
};

}  // namespace engine
