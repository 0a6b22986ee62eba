// Every thrown ball, and the ball shown in the hand.
#pragma once

#include "game/actors/Actor.hpp"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace Quorvik {

class Ball : public TriggerActor {
public:
    engine::Ref<engine::Animator> Animator;
    engine::Ref<engine::Rigidbody> Rigidbody;
    std::vector<engine::Ref<engine::SceneObject>> Skins;  // one child per skin; at most one shown
    engine::Ref<engine::SceneObject> SkinParent;
    bool _playable = true;

    void ExpandEntity(engine::ecs::Entity entity) override;
    void onEnable() override;
    // Shows the skin chosen in the saved progress; an index outside the list hides them all.
    void UpdateSkin();

    static void describe(engine::Describe<Ball>& d);

private:
    bool _enabledOnce = false;
};

// A debugging aid on a ball: the names of the component types its entity carries.
class EcsComponentsViewer : public engine::Component {
public:
    engine::ecs::Entity entity;
    std::string _;

    void Init();
    void update() override;

private:
    // The types `_` was written from, and this frame's list: the text is rebuilt only when they differ,
    // so a ball whose components stay the same costs no string work and no allocation per frame.
    std::vector<engine::ecs::TypeId> _shownTypes;
    std::vector<engine::ecs::TypeId> _types;
};

}  // namespace Quorvik
