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

    // Notified after the click of any button, once its own listeners have run (a game's click sound).
    static UiEvent<Button&>& anyClicked() {
        static UiEvent<Button&> event;
        return event;
    }

    void onPointerClick(const PointerEventData& e) override {
        PointerReceiver::onPointerClick(e);
        if (!isInteractable()) return;
        onClick.invoke();
        anyClicked().invoke(*this);
    }
};

}  // namespace engine
