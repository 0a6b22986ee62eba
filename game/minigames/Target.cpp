/*
 * When a collider enters the trigger, the target looks for the soccer ball it belongs to, adds its
 * points to the match's shared score and spawns the matching effect. The flag that stops a second
 * score lives on the ball, so it holds across all targets.
 */
#include "game/minigames/Target.hpp"

#include "engine/physics/Physics.hpp"
#include "game/minigames/Soccer.hpp"
#include "game/minigames/SoccerBall.hpp"

namespace Quorvik {

void Target::describe(engine::Describe<Target>& d) {
    d.field("addScore", &Target::addScore).field("effect1", &Target::effect1).field("effect2", &Target::effect2).field("effect3", &Target::effect3);
}

int Target::Points(OptionsList kind) {
    switch (kind) {
    case OptionsList::ninetyPoints: return 90;
    case OptionsList::sixtyPoints: return 60;
    case OptionsList::thirtyPoints: return 30;
    case OptionsList::tenPoints: return 10;
    }
    return 0;
}

void Target::onTriggerEnter(engine::Collider& other) {
    // Only soccer balls score; anything else passing through is ignored.
    SoccerBall* ball = other.object().getComponent<SoccerBall>();
    // The collider may sit on a child of the ball's object.
    if (!ball) ball = other.object().getComponentInParent<SoccerBall>();
    if (!ball || ball->hasTriggered) return;
    Soccer::score += Points(addScore);
    const engine::SceneObject* effect = nullptr;
    switch (addScore) {
    case OptionsList::ninetyPoints: effect = effect1.get(); break;
    case OptionsList::sixtyPoints: effect = effect2.get(); break;
    case OptionsList::thirtyPoints: effect = effect3.get(); break;
    // Ten-point targets have no effect; an effect left unset likewise skips the burst but keeps
    // the points.
    case OptionsList::tenPoints: break;
    }
    if (effect) {
        engine::SceneObject& burst =
            engine::scenes().instantiate(*effect, other.transform().position(), engine::euler(-90.f, 0.f, 0.f));
        engine::scenes().destroy(burst, kEffectLifetime);
    }
    // A ball crossing a 30 and then a 90 target scores 30.
    ball->hasTriggered = true;
}

}  // namespace Quorvik
