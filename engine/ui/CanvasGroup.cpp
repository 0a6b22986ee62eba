/*
 * Decides whether an object's widgets may take input by checking the enabled groups on it and then
 * on each ancestor.
 */
#include "engine/ui/CanvasGroup.hpp"

namespace engine {

void CanvasGroup::describe(Describe<CanvasGroup>& d) {
    d.field("alpha", &CanvasGroup::alpha_)
        .field("interactable", &CanvasGroup::interactable_)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

bool CanvasGroup::allowsInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable_) return false;
            // The walk stops only after this object's remaining groups are checked, so one with
            // interactable off still refuses, whatever the component order.
            stop = stop || g->ignoreParentGroups_;
        }
        if (stop) return true;
    }
    return true;
}

}  // namespace engine
