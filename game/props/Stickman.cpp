#include "game/props/Stickman.hpp"

#include "engine/input/Input.hpp"

namespace Quorvik {

void Stickman::awake() { Animator = object().getComponent<engine::Animator>(); }

void Stickman::update() {
    if (!Animator) return;
    // A press and a release in the same frame wind up first, then strike.
    if (engine::input().wasPointerPressed()) Animator->setTrigger("PreAttack");
    if (engine::input().wasPointerReleased()) Animator->setTrigger("Attack");
}

}  // namespace Quorvik
