// The landing marker of the arc preview: shown where the predicted flight meets a surface, tinted
// green over a chair or a slope and red elsewhere, with a tick or a cross in the ring so that it reads
// without its colour.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace Quorvik {

class MarkCue;

class Mark : public engine::Component {
public:
    engine::Ref<engine::SceneObject> View;                         // shown while the arc hits something
    std::vector<engine::Ref<engine::MeshRenderer>> MeshRenderers;  // tinted with the arc's colour

    // Shows the tick (onTarget) or the cross in the ring; the cue is cloned from `cue` into View the
    // first time. Without a cue template the marker has its colour only.
    void ShowCue(bool onTarget, const MarkCue* cue);

    static void describe(engine::Describe<Mark>& d);

private:
    engine::Ref<MarkCue> _cue;
};

// The shapes of the landing marker's cue: a tick for a landing on a target, a cross for any other.
class MarkCue : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Tick;
    engine::Ref<engine::SceneObject> Cross;

    static void describe(engine::Describe<MarkCue>& d);
};

}  // namespace Quorvik
