#include "game/ball/BallTriggerSystem.hpp"

#include "engine/physics/Physics.hpp"
#include "game/ball/TargetRigidbody.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

#include <string_view>

namespace Quorvik {
namespace {

// A new solid contact: the impact effect, then the chain target, then the loop flags.
void classifyEnter(engine::ecs::World& world, engine::ecs::Entity ball, const CollisionEvent& contact) {
    world.newEntity().get<CollisionFXEvent>() = CollisionFXEvent{contact.Point, contact.Normal};

    // A collider destroyed since the report counts as untagged.
    engine::Collider* hit = contact.Collider.get();
    const std::string_view tag = hit ? std::string_view(hit->object().tag) : std::string_view();

    if (tag == kChairTag || tag == kHoopTag) {
        const TargetRigidbody* target = hit->object().getComponent<TargetRigidbody>();
        if (target && target->NextTarget) {
            // A throw still pending from an earlier step is replaced by this one.
            TargetEvent& throwOn = ball.get<TargetEvent>();
            throwOn.TargetPosition = target->NextTarget->transform().position();
            throwOn.Angle = target->Angle;  // the angle of the target left, not of the next one
            throwOn.IgnoreInCount = target->NextTarget->IgnoreIncount;
        }
        // A hoop after a chair keeps the ball in the loop.
        if (tag == kChairTag) ball.get<ChairFlag>();
    } else {
        ball.remove<ChairFlag>();
    }

    if (tag == kSlopeTag) {
        if (!ball.has<SlopeFlag>()) ball.get<SlopeEvent>();
    } else {
        ball.remove<SlopeFlag>();
    }
}

}  // namespace

void BallTriggerSystem::run() {
    // Trigger contacts of balls mean nothing here: hoops and boosts answer them through their own callbacks.
    for (engine::ecs::Entity ball : _triggerFilter.iterate()) ball.remove<TriggerEvent>();

    for (engine::ecs::Entity ball : _collisionFilter.iterate()) {
        const CollisionEvent contact = ball.get<CollisionEvent>();
        switch (contact.EventType) {
            case TriggerEventType::Enter:
                classifyEnter(*World, ball, contact);
                break;
            case TriggerEventType::Stay:
                break;
            case TriggerEventType::Exit: {
                const engine::Collider* left = contact.Collider.get();
                if (left && left->object().tag == kSlopeTag) ball.remove<SlopeFlag>();
                break;
            }
        }
        // Frees the contact bridge for the ball's next report.
        ball.remove<CollisionEvent>();
    }
}

}  // namespace Quorvik
