// Inside the UI service: the enabled canvases and event dispatchers, the text measurer, and where the
// dispatch of this frame's pointer events has got to. One instance, behind uiRegistry().
#pragma once

#include "engine/scene/Object.hpp"
#include "engine/ui/TextMeasure.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class EventSystem;

namespace detail {

struct UiRegistry {
    std::vector<Ref<Canvas>> canvases;          // enabled canvases, in enable order
    std::vector<Ref<EventSystem>> eventSystems;  // enabled dispatchers, in enable order: the first is current
    TextMeasurer measurer;
    std::uint64_t nextCanvasSerial = 1;
    // The input stream's cursor: shared, so that no event is dispatched twice when the current
    // dispatcher changes within a frame.
    std::uint64_t dispatchedFrame = 0;
    std::size_t dispatchedCount = 0;
};

UiRegistry& uiRegistry();

}  // namespace detail
}  // namespace engine
