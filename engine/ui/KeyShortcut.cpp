/*
 * Polls the key each update and invokes the button's click listeners directly, without pointer
 * callbacks.
 */
#include "engine/ui/KeyShortcut.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace engine {

void KeyShortcut::describe(Describe<KeyShortcut>& d) { d.field("key", &KeyShortcut::key_); }

void KeyShortcut::update() {
    // An empty key means no shortcut, so the input is not asked about it.
    if (key_.empty() || !input().wasKeyPressed(key_)) return;
    Button* button = object().getComponent<Button>();
    if (!button || !button->isActiveAndEnabled() || !CanvasGroup::allowsInteraction(object())) return;
    if (button->isInteractable()) button->onClick.invoke();
}

}  // namespace engine
