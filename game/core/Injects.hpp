// The base of the game's systems: the shared records, filled by the pipeline's injection.
#pragma once

#include "engine/ecs/Ecs.hpp"

namespace Quorvik {

struct StaticData;
struct RuntimeData;
class SceneData;
class UI;

class Injects : public virtual engine::ecs::ISystem {
public:
    StaticData* Static = nullptr;    // update group only
    RuntimeData* Runtime = nullptr;  // update group only
    SceneData* Scene = nullptr;      // update group only
    engine::ecs::World* World = nullptr;
    Quorvik::UI* UI = nullptr;  // update group only

    // Out of line, where the records are complete: a system's header needs only their names.
    void inject(engine::ecs::Injector& in) override;
};

}  // namespace Quorvik
