/*
 * Routes pointer events to the receivers on the object that took the press. processInput() lays
 * out the UI, then passes each unhandled event to whichever dispatcher is current at that moment.
 * The press fixes the target for the whole gesture, so moves and the release go to it wherever the
 * pointer is. The dispatcher list and the count of handled events sit in the registry, shared by
 * all instances.
 */
#include "engine/ui/EventSystem.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiRegistry.hpp"
#include "engine/ui/UiTree.hpp"

#include <algorithm>

namespace engine {
namespace {

using Callback = void (PointerReceiver::*)(const PointerEventData&);

std::vector<PointerReceiver*> receiversOn(SceneObject& object) {
    std::vector<PointerReceiver*> out;
    for (const auto& c : object.components())
        if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r && r->isActiveAndEnabled()) out.push_back(r);
    return out;
}

void send(SceneObject* target, Callback callback, const PointerEventData& data) {
    if (!target) return;
    // Collected first: a callback may add or remove components.
    for (PointerReceiver* r : receiversOn(*target)) {
        // An earlier receiver's callback may have disabled this one since the list was built.
        if (!r->isActiveAndEnabled()) continue;
        (r->*callback)(data);
    }
}

}  // namespace

SceneObject* pointerReceiverFor(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent())
        if (!receiversOn(*o).empty()) return o;
    return nullptr;
}

void EventSystem::describe(Describe<EventSystem>& d) { d.field("dragThreshold", &EventSystem::dragThreshold_); }

EventSystem* EventSystem::current() {
    for (const Ref<EventSystem>& ref : detail::uiRegistry().eventSystems)
        if (EventSystem* es = ref.get(); es && es->isActiveAndEnabled()) return es;
    return nullptr;
}

void EventSystem::processInput() {
    layoutUi();
    detail::UiRegistry& reg = detail::uiRegistry();
    const Input& in = input();
    // The count restarts only with a new frame serial, so a second call in the same frame resumes
    // after the last handled event.
    if (reg.dispatchedFrame != in.frameSerial()) {
        reg.dispatchedFrame = in.frameSerial();
        reg.dispatchedCount = 0;
    }
    // Index loop: a callback may push further events, and may switch the current dispatcher.
    while (reg.dispatchedCount < in.pointerEvents().size()) {
        // The event is copied and counted before dispatch: a callback that pushes events cannot
        // change it, and a nested call does not handle it again.
        const PointerEvent event = in.pointerEvents()[reg.dispatchedCount++];
        if (EventSystem* es = current()) es->dispatch(event);
    }
}

void EventSystem::onEnable() {
    auto& list = detail::uiRegistry().eventSystems;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void EventSystem::onDisable() {
    auto& list = detail::uiRegistry().eventSystems;
    std::erase_if(list, [this](const Ref<EventSystem>& e) { return e.raw() == this || !e.getEvenIfDestroying(); });
    // Disabling in mid-gesture drops the press without sending onPointerUp or onEndDrag.
    clearPress();
}

void EventSystem::clearPress() {
    pressing_ = false;
    dragging_ = false;
    pressed_ = nullptr;
}

void EventSystem::dispatch(const PointerEvent& event) {
    switch (event.type) {
    case PointerEvent::Type::Down: press(event.position); break;
    case PointerEvent::Type::Move: move(event.position); break;
    case PointerEvent::Type::Up: release(event.position, true); break;
    }
}

void EventSystem::press(Vector2 position) {
    // A second press without a release (a lost event): end the first one without a click.
    if (pressing_) release(lastPosition_, false);
    pressing_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = position;
    Graphic* hit = raycastUi(position);
    // A press that hits no receiver still counts as pressing, but with a null target, so send()
    // does nothing for the rest of the gesture.
    pressed_ = pointerReceiverFor(hit ? &hit->object() : nullptr);
    send(pressed_.get(), &PointerReceiver::onPointerDown, {position, position, Vector2{0.f}});
}

void EventSystem::move(Vector2 position) {
    if (!pressing_) return;  // no hover: the UI is touch-first
    const PointerEventData data{position, pressPosition_, position - lastPosition_};
    lastPosition_ = position;
    if (!dragging_) {
        const Vector2 d = position - pressPosition_;
        // Squared lengths avoid a square root. With a threshold of 10, an offset of (6, 8) gives
        // 100, which is not below 100, so the drag starts. The offset is taken from the press
        // point, so slow small moves add up.
        if (glm::dot(d, d) < dragThreshold_ * dragThreshold_) return;
        dragging_ = true;
        send(pressed_.get(), &PointerReceiver::onBeginDrag, data);
    }
    send(pressed_.get(), &PointerReceiver::onDrag, data);
}

void EventSystem::release(Vector2 position, bool mayClick) {
    if (!pressing_) return;
    const PointerEventData data{position, pressPosition_, position - lastPosition_};
    const Ref<SceneObject> target = pressed_;
    const bool wasDragging = dragging_;
    // The gesture state is cleared before any callback runs, so a callback that queries this
    // dispatcher already sees the press as over; the copies above carry what is still needed.
    clearPress();
    lastPosition_ = position;
    send(target.get(), &PointerReceiver::onPointerUp, data);
    if (wasDragging) {
        send(target.get(), &PointerReceiver::onEndDrag, data);
    } else if (mayClick && target) {
        // The hit test runs again after onPointerUp. Receivers are compared rather than graphics,
        // so releasing over another child graphic of the same button still clicks.
        Graphic* hit = raycastUi(position);
        if (pointerReceiverFor(hit ? &hit->object() : nullptr) == target.get())
            send(target.get(), &PointerReceiver::onPointerClick, data);
    }
}

}  // namespace engine
