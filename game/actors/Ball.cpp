/*
 * Ties a ball's scene object to its entity and shows the skin stored in the progress, when a
 * playable ball is bound and at the first enabling. The viewer copies the actor's entity, so its
 * Init must follow the actor's.
 */
#include "game/actors/Ball.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/Components.hpp"
#include "game/core/Progress.hpp"

namespace Quorvik {

void Ball::describe(engine::Describe<Ball>& d) {
    d.field("Animator", &Ball::Animator)
        .field("Rigidbody", &Ball::Rigidbody)
        .field("Skins", &Ball::Skins)
        .field("SkinParent", &Ball::SkinParent)
        .field("_playable", &Ball::_playable);
}

void Ball::ExpandEntity(engine::ecs::Entity entity) {
    // Without BallComponent the entity is passed over by each filter that asks for one.
    if (!_playable) return;
    entity.get<BallComponent>().Ball = this;
    UpdateSkin();
}

void Ball::onEnable() {
    // Later enablings leave the skin alone, even when the stored choice has changed since.
    if (_enabledOnce) return;
    _enabledOnce = true;
    UpdateSkin();
}

void Ball::UpdateSkin() {
    const int s = Progress::CurrentSkin();
    for (size_t i = 0; i < Skins.size(); ++i)
        if (engine::SceneObject* skin = Skins[i].get()) skin->setActive(static_cast<int>(i) == s);
}

void EcsComponentsViewer::Init() {
    if (const Actor* actor = object().getComponent<Actor>()) entity = actor->Entity;
}

void EcsComponentsViewer::update() {
    if (!entity.isAlive()) return;
    entity.componentTypes(_types);
    if (_types == _shownTypes && !_.empty()) return;
    _shownTypes.swap(_types);
    _.clear();
    for (engine::ecs::TypeId type : _shownTypes) {
        _ += engine::ecs::shortTypeName(type);
        _ += '\n';
    }
}

}  // namespace Quorvik
