// Per-level settings and scene references; one per level scene.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "game/core/Enums.hpp"

#include <vector>

namespace Quorvik {

class SpawnPoint;
class TargetRigidbody;
class Pool;
class CustomHand;
class Mark;

class SceneData : public engine::Component {
public:
    Quorvik::LevelType LevelType = Quorvik::LevelType::Balls;
    engine::Ref<SpawnPoint> SpawnPointControllDirection;
    int BallsCountToWin = 0;
    engine::Ref<engine::SceneObject> Confetti;
    std::vector<engine::Ref<TargetRigidbody>> Targets;
    engine::Ref<Quorvik::Pool> Pool;
    int Hoop = 0;  // number of active hoops, counted at creation
    engine::Ref<CustomHand> Hand;
    engine::Ref<Mark> Marker;
    // Throws after which the "Drag down to aim" hint leaves the screen (0: the level shows none).
    int TutorialThrows = 1;

    // Creation step: finds the level's effect pool and counts its hoops.
    void awake() override;

    static void describe(engine::Describe<SceneData>& d);
};

}  // namespace Quorvik
