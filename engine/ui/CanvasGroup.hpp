// Settings for a whole subtree of the UI: alpha multiplies the drawing of the object and all its
// descendants; interactable off disables the buttons and sliders in it; blocksRaycasts off lets the
// pointer pass through its graphics to what lies below.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace engine {

class CanvasGroup : public Component {
public:
    static void describe(Describe<CanvasGroup>& d);

    float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = clamp01(alpha); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    // Ignore the groups above this one (their alpha, interactable and blocksRaycasts).
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    // Whether the groups on and above an object let its widgets take input.
    static bool allowsInteraction(const SceneObject& object);

private:
    float alpha_ = 1.f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
