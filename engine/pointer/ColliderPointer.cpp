#include "engine/pointer/ColliderPointer.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/pointer/ColliderPointerReceiver.hpp"
#include "engine/render/SceneRender.hpp"
#include "engine/ui/UiTree.hpp"

#include <vector>

namespace engine {
namespace {

// Where the dispatch of the pointer's events has got to: global by nature, like the pointer itself.
struct DispatchState {
    std::uint64_t frame = 0;
    std::size_t handled = 0;
    Ref<SceneObject> hovered;
    Ref<SceneObject> pressed;
    Vector2 pressPosition{0.f};
    bool holding = false;
};

DispatchState& state() {
    static DispatchState s;
    return s;
}

using Callback = void (ColliderPointerReceiver::*)(const ColliderPointerEventData&);

std::vector<ColliderPointerReceiver*> receiversOn(const SceneObject& object) {
    std::vector<ColliderPointerReceiver*> out;
    for (const auto& c : object.components())
        if (auto* r = dynamic_cast<ColliderPointerReceiver*>(c.get()); r && !r->isDestroyed() && r->isActiveAndEnabled())
            out.push_back(r);
    return out;
}

void send(SceneObject* target, Callback callback, const ColliderPointerEventData& data) {
    if (!target || target->isDestroyed()) return;
    // Collected first: a callback may remove components or destroy the object.
    for (ColliderPointerReceiver* r : receiversOn(*target))
        if (!r->isDestroyed() && r->isActiveAndEnabled()) (r->*callback)(data);
}

// The receiving object under a screen point: nothing when a UI graphic catches the pointer there.
SceneObject* underPointer(Vector2 position) {
    if (raycastUi(position)) return nullptr;
    const Camera* camera = Camera::main();
    if (!camera) return nullptr;
    const CameraRay ray = camera->screenPointToRay(position, input().screenSize());
    const auto hit = physics().raycast(ray.origin, ray.direction, camera->farClip);
    if (!hit || !hit->collider) return nullptr;
    return colliderPointerReceiverFor(&hit->collider->object());
}

// The pointer is now over `now`: an exit to the object it left and an enter to the one it came over.
void hoverTo(SceneObject* now, const ColliderPointerEventData& data) {
    DispatchState& s = state();
    SceneObject* before = s.hovered.get();
    if (before == now) return;
    s.hovered = now;
    send(before, &ColliderPointerReceiver::onColliderPointerExit, data);
    send(now, &ColliderPointerReceiver::onColliderPointerEnter, data);
}

void dispatch(const PointerEvent& event) {
    DispatchState& s = state();
    SceneObject* hit = underPointer(event.position);
    switch (event.type) {
    case PointerEvent::Type::Down: {
        // The pointer jumped here while up (a finger put down elsewhere), so it left the old object unheld.
        hoverTo(hit, {event.position, s.pressPosition, false});
        s.holding = true;
        s.pressPosition = event.position;
        s.pressed = hit;
        send(hit, &ColliderPointerReceiver::onColliderPointerDown, {event.position, event.position, true});
        break;
    }
    case PointerEvent::Type::Move: hoverTo(hit, {event.position, s.pressPosition, s.holding}); break;
    case PointerEvent::Type::Up: {
        const Ref<SceneObject> pressed = s.pressed;
        s.holding = false;
        s.pressed = nullptr;
        hoverTo(hit, {event.position, s.pressPosition, true});
        send(pressed.get(), &ColliderPointerReceiver::onColliderPointerUp, {event.position, s.pressPosition, false});
        break;
    }
    }
}

}  // namespace

SceneObject* colliderPointerReceiverFor(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent())
        if (!receiversOn(*o).empty()) return o;
    return nullptr;
}

void ColliderPointer::processInput() {
    DispatchState& s = state();
    const Input& in = input();
    if (s.frame != in.frameSerial()) {
        s.frame = in.frameSerial();
        s.handled = 0;
    }
    // Scenes without receivers (the levels) cast no rays for the pointer.
    if (ColliderPointerReceiver::count() == 0) {
        s.handled = in.pointerEvents().size();
        return;
    }
    while (s.handled < in.pointerEvents().size()) dispatch(in.pointerEvents()[s.handled++]);
}

SceneObject* ColliderPointer::hovered() { return state().hovered.get(); }
SceneObject* ColliderPointer::pressed() { return state().pressed.get(); }

void ColliderPointer::reset() {
    DispatchState& s = state();
    s.hovered = nullptr;
    s.pressed = nullptr;
    s.holding = false;
}

}  // namespace engine
