// Lets a part of the UI give way while the pointer is held (a hint over the play area, which would
// otherwise cover what the player drags): the canvas group on the same object is faded to heldAlpha
// while the pointer is down and back to 1 after, at fadeSpeed alpha per second (real time). A press
// that starts on the part itself (its own buttons) leaves it as it is, unless it has no controls to press
// (stayWhenPressed false: a hint gives way to any drag, one that starts on it too).
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace engine {

class PointerHeldFade : public Component {
public:
    static void describe(Describe<PointerHeldFade>& d);

    void setStayWhenPressed(bool stay) { stayWhenPressed_ = stay; }

    void onEnable() override;
    void update() override;

private:
    float heldAlpha_ = 0.f;
    float fadeSpeed_ = 8.f;
    bool stayWhenPressed_ = true;
    bool pressOnSelf_ = false;
};

}  // namespace engine
