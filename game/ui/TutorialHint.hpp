// The "Drag down to aim, release to throw" hint teaches the first throw and then goes: it leaves the
// game screen once the player has released as many aims as the level's SceneData.TutorialThrows (1 by
// default; a level that sets 0 never shows it). Each aim's end is seen as the aim knob going away.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class TutorialHint : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Knob;  // shown while the player aims

    void onEnable() override;
    void update() override;
    static void describe(engine::Describe<TutorialHint>& d);

private:
    bool _aiming = false;
    int _throws = 0;
};

}  // namespace Quorvik
