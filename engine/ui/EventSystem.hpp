// The UI event dispatcher. Several may exist (each UI template brings one); the current one is the
// first enabled, in the order they were enabled, and only it dispatches.
//
// Each frame, after the platform pushed the frame's pointer events into input(), the frame loop calls
// EventSystem::processInput(). For each event, in order:
// - down: the top-most raycast target under the pointer is hit; the pressed object is the nearest
//   object from it upwards holding an enabled PointerReceiver (Button and Slider are ones); it gets
//   onPointerDown.
// - move: once the pointer is dragThreshold pixels (10) from the press point, onBeginDrag and the
//   first onDrag go out together; each later move sends onDrag.
// - up: onPointerUp to the pressed object, then onEndDrag if it was dragged, else onPointerClick when
//   the pointer is released over the same receiver.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "engine/ui/PointerReceiver.hpp"

namespace engine {

struct PointerEvent;

class EventSystem : public Component {
public:
    static void describe(Describe<EventSystem>& d);

    static EventSystem* current();
    // Step 1 of the frame: the current dispatcher handles this frame's pointer events not yet handled.
    static void processInput();

    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // The object that took the current press (nullptr when none or when the press hit nothing).
    SceneObject* pressedObject() const { return pressed_.get(); }
    bool isPressing() const { return pressing_; }
    bool isDragging() const { return dragging_; }

    void onEnable() override;
    void onDisable() override;

private:
    void dispatch(const PointerEvent& event);
    void press(Vector2 position);
    void move(Vector2 position);
    void release(Vector2 position, bool mayClick);
    void clearPress();

    float dragThreshold_ = 10.f;
    bool pressing_ = false;
    bool dragging_ = false;
    Ref<SceneObject> pressed_;
    Vector2 pressPosition_{0.f};
    Vector2 lastPosition_{0.f};
};

// The receiver object for a hit: the nearest object from `hit` upwards holding an enabled PointerReceiver.
SceneObject* pointerReceiverFor(SceneObject* hit);

}  // namespace engine
