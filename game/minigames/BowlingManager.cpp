/*
 * Sets the lane up and puts it back. At start the ball's place is saved before anything can roll
 * it, and the pins are stood up; ResetPins and ResetBall later repeat the placing through Place,
 * which also stops whatever motion a body had.
 */
#include "game/minigames/BowlingManager.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/platform/Trace.hpp"
#include "game/minigames/BowlingRoll.hpp"

namespace Quorvik {
namespace {
// Moves a body while it is kinematic, so that the move is a placement and not a push, and leaves it at rest.
void Place(engine::SceneObject& object, engine::Vector3 position, const engine::Quaternion* rotation) {
    engine::Rigidbody* body = object.getComponent<engine::Rigidbody>();
    if (body) body->setIsKinematic(true);
    // Without a rotation the object keeps the one it has, as the ball does in ResetBall.
    if (rotation) object.transform().setRotation(*rotation);
    object.transform().setPosition(position);
    if (body) {
        body->setIsKinematic(false);
        body->setVelocity(engine::Vector3{0.f});
        body->setAngularVelocity(engine::Vector3{0.f});
    }
}
}  // namespace

void BowlingManager::describe(engine::Describe<BowlingManager>& d) {
    d.field("bowlingBall", &BowlingManager::bowlingBall)
        .field("pinCenter", &BowlingManager::pinCenter)
        .field("pinSpaceX", &BowlingManager::pinSpaceX)
        .field("pinSpaceZ", &BowlingManager::pinSpaceZ)
        .field("pins", &BowlingManager::pins)
        .field("ballPosition", &BowlingManager::ballPosition);
}

std::vector<engine::Vector3> BowlingManager::PinPositions(int count, engine::Vector3 pinCenter, float pinSpaceX, float pinSpaceZ) {
    std::vector<engine::Vector3> out;
    if (count <= 0) return out;
    // The index of the last pin in the first row. Ten pins give a = 3, so the rows hold 4, 3, 2
    // and 1.
    const int a = count / 2 - 2;
    int i = 0;
    int j = a;
    float x = pinCenter.x;
    float z = pinCenter.z;
    for (int k = 0; k < count; ++k) {
        out.push_back({x, pinCenter.y, z});
        // Once j falls below zero, i can never equal it, and the remaining pins extend one row.
        // Six pins give rows of 2, 1 and 3; fewer than four pins all stand in a single row.
        if (j == i) {
            // The row is full: the next one starts a step further along x, half a spacing further along z.
            j = j - 1;
            i = 0;
            // Here a - j counts the rows already filled, so each row is measured from pinCenter:
            // with ten pins the second row has j = 2, one step along x and half a spacing along z.
            z = pinSpaceZ * 0.5f * static_cast<float>(a - j) + pinCenter.z;
            x = pinCenter.x + pinSpaceX * static_cast<float>(a - j);
        } else {
            i = i + 1;
            z = z + pinSpaceZ;
        }
    }
    return out;
}

void BowlingManager::start() {
    // Replaces any described ballPosition; without a ball the described value stays.
    if (bowlingBall) ballPosition = bowlingBall->transform().position();
    ResetPins();
}

void BowlingManager::ResetPins() {
    const std::vector<engine::Vector3> places = PinPositions(static_cast<int>(pins.size()), pinCenter, pinSpaceX, pinSpaceZ);
    const engine::Quaternion upright = engine::euler(0.f, 0.f, 0.f);
    nlohmann::json stood = nlohmann::json::array();
    // An empty reference still uses up its place, so a lost pin leaves a gap and the others do not
    // shift.
    for (size_t k = 0; k < pins.size(); ++k)
        if (engine::SceneObject* pin = pins[k].get()) {
            Place(*pin, places[k], &upright);
            stood.push_back({places[k].x, places[k].y, places[k].z});
        }
    engine::trace("pins", {{"positions", stood}});
}

void BowlingManager::ResetBall() {
    if (!bowlingBall) return;
    Place(*bowlingBall, ballPosition, nullptr);
    // Without this the ball would be back in place but would ignore the next drag.
    if (auto* roll = bowlingBall->getComponent<BowlingRoll>()) roll->Ready();
}

}  // namespace Quorvik
