#include "game/props/RotateScript.hpp"

namespace Quorvik {
namespace {

float axisAngle(bool on, bool reverse, float speed, float delta) {
    if (!on) return 0.f;
    return reverse ? speed * delta : -speed * delta;
}

}  // namespace

engine::Vector3 RotateScript::FrameAngles(float deltaSeconds) const {
    return {axisAngle(X, ReverseX, Speed, deltaSeconds), axisAngle(Y, ReverseY, Speed, deltaSeconds),
            axisAngle(Z, ReverseZ, Speed, deltaSeconds)};
}

void RotateScript::update() {
    const engine::Vector3 angles = FrameAngles(engine::time().deltaTime());
    if (angles == engine::Vector3{0.f}) return;
    const engine::Quaternion turn = engine::euler(angles);
    engine::Transform& t = transform();
    // About its own axes the turn comes after the object's rotation; about the world's, before it.
    if (RotateSpace == Quorvik::RotateSpace::Self) t.setRotation(t.rotation() * turn);
    else t.setRotation(turn * t.rotation());
}

}  // namespace Quorvik
