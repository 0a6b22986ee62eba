/*
 * Sets the label's font size on the first enabling only; later changes survive re-enabling.
 */
#include "game/props/TMPSizeProtector.hpp"

#include "engine/render/SceneRender.hpp"

namespace Quorvik {

void TMPSizeProtector::onEnable() {
    if (_applied) return;
    _applied = true;
    if (auto* label = object().getComponent<engine::TextLabel>()) label->setFontSize(size);
}

}  // namespace Quorvik
