#include "engine/ui/Ui.hpp"

namespace engine {

void registerUiTypes() {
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
}

}  // namespace engine
