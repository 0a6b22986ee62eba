// The touch surface of the game screen: each drag start, drag movement, drag end and tap becomes an
// event entity with TapToScreenEvent. The pointer data is not kept: InputSystem reads the pointer
// position itself when it handles the event.
#pragma once

#include "engine/ui/Ui.hpp"
#include "game/core/Enums.hpp"

namespace Quorvik {

class ScreenControll : public engine::PointerReceiver {
public:
    // These four do not notify the receiver's trigger lists; the other callbacks keep the base behaviour.
    void onBeginDrag(const engine::PointerEventData& e) override;
    void onDrag(const engine::PointerEventData& e) override;
    void onEndDrag(const engine::PointerEventData& e) override;
    void onPointerClick(const engine::PointerEventData& e) override;

private:
    static void Raise(TapType type);
};

}  // namespace Quorvik
