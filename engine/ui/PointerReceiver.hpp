// A component that receives the UI dispatcher's pointer callbacks. The dispatcher hits the top-most
// graphic under the pointer and sends to the nearest object, from that graphic's object up, that holds
// an enabled receiver (every enabled receiver on that object gets the callback).
//
// Derive from it and override the callbacks you need. The base callbacks notify the matching trigger
// list, so a plain PointerReceiver can be wired from code: receiver.trigger(PointerEventKind::Drag)
// .addListener(...). An override that does not call the base leaves its list silent.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "engine/ui/UiEvent.hpp"

#include <array>

namespace engine {

struct PointerEventData {
    Vector2 position{0.f};       // the pointer now, screen pixels
    Vector2 pressPosition{0.f};  // where the press began
    Vector2 delta{0.f};          // movement since the previous pointer event
};

enum class PointerEventKind { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };
inline constexpr int kPointerEventKindCount = 6;

class PointerReceiver : public Component {
public:
    virtual void onPointerDown(const PointerEventData& e) { trigger(PointerEventKind::PointerDown).invoke(e); }
    virtual void onPointerUp(const PointerEventData& e) { trigger(PointerEventKind::PointerUp).invoke(e); }
    virtual void onPointerClick(const PointerEventData& e) { trigger(PointerEventKind::PointerClick).invoke(e); }
    virtual void onBeginDrag(const PointerEventData& e) { trigger(PointerEventKind::BeginDrag).invoke(e); }
    virtual void onDrag(const PointerEventData& e) { trigger(PointerEventKind::Drag).invoke(e); }
    virtual void onEndDrag(const PointerEventData& e) { trigger(PointerEventKind::EndDrag).invoke(e); }

    UiEvent<const PointerEventData&>& trigger(PointerEventKind kind) { return triggers_[static_cast<size_t>(kind)]; }

private:
    std::array<UiEvent<const PointerEventData&>, kPointerEventKindCount> triggers_;
};

}  // namespace engine
