/*
 * Fills the type registry with the UI components under their names, then the animation registry
 * with setters that write one float into a component.
 */
#include "engine/ui/Ui.hpp"

#include "engine/anim/AnimationRegistry.hpp"

namespace engine {

void registerUiTypes() {
    // Canvas is registered first below, so finding it means an earlier call got here.
    if (types().find(std::type_index(typeid(Canvas)))) return;  // once is enough
    types().component<Canvas>("Canvas");
    types().component<UiRect>("UiRect");
    types().component<Image>("Image");
    types().component<Text>("Text");
    types().component<Button>("Button");
    types().component<Slider>("Slider");
    types().component<CanvasGroup>("CanvasGroup");
    types().component<RectMask>("RectMask");
    types().component<GridLayout>("GridLayout");
    types().component<PointerReceiver>("PointerReceiver");
    types().component<EventSystem>("EventSystem");
    types().component<KeyShortcut>("KeyShortcut");
    types().component<PointerHeldFade>("PointerHeldFade");

    // What animator clips may key on UI elements (a scene fader's white screen, a panel's fade).
    registerAnimatedProperty("Image", "color.a", [](Component& c, float a) {
        // The cast is unchecked: the component passed in has to be an Image.
        auto& image = static_cast<Image&>(c);
        // Goes through a copy so that red, green and blue stay as they are.
        Color k = image.color();
        k.a = a;
        image.setColor(k);
    });
    registerAnimatedProperty("CanvasGroup", "alpha", [](Component& c, float a) { static_cast<CanvasGroup&>(c).setAlpha(a); });
}

}  // namespace engine
