// A button: clicks when the pointer is pressed and released on it without dragging.
//
//   button.onClick.addListener([this] { StartGame(); });
#pragma once

#include "engine/ui/Selectable.hpp"

namespace engine {

class Button : public Selectable {
public:
    static void describe(Describe<Button>& d) { describeSelectable(d); }

    // Notified on each click while the button is interactable. Wired by code, not by scene files.
    UiEvent<> onClick;

    void onPointerClick(const PointerEventData& e) override {
        PointerReceiver::onPointerClick(e);
        if (isInteractable()) onClick.invoke();
    }
};

}  // namespace engine
