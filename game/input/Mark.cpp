/*
 * Describes the marker's parts and switches its tick and cross, cloning the cue on first use and
 * reusing that clone afterwards.
 */
#include "game/input/Mark.hpp"

#include "engine/render/SceneRender.hpp"
#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

void Mark::describe(engine::Describe<Mark>& d) { d.field("View", &Mark::View).field("MeshRenderers", &Mark::MeshRenderers); }

void MarkCue::describe(engine::Describe<MarkCue>& d) { d.field("Tick", &MarkCue::Tick).field("Cross", &MarkCue::Cross); }

void Mark::ShowCue(bool onTarget, const MarkCue* cue) {
    // While _cue refers to a clone, the template passed in is ignored. With no clone yet and no
    // template or View, nothing is switched.
    if (!_cue && cue && View) {
        engine::SceneObject& clone = engine::scenes().instantiate(cue->object(), &View->transform());
        _cue = engine::Ref<MarkCue>(clone.getComponent<MarkCue>());
    }
    MarkCue* shown = _cue.get();
    if (!shown) return;
    if (engine::SceneObject* tick = shown->Tick.get()) tick->setActive(onTarget);
    if (engine::SceneObject* cross = shown->Cross.get()) cross->setActive(!onTarget);
}

}  // namespace Quorvik
