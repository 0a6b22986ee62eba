// On entering its animator state, sets float parameters to random values (idle variations).
#pragma once

#include "engine/anim/Anim.hpp"

#include <string>
#include <vector>

namespace Quorvik {

struct RandomFloatUnit {
    std::string FloatName;
    float MinFloat = 0.f;
    float MaxFloat = 1.f;
    bool Disable = false;

    static void describe(engine::Describe<RandomFloatUnit>& d) {
        d.field("FloatName", &RandomFloatUnit::FloatName)
            .field("MinFloat", &RandomFloatUnit::MinFloat)
            .field("MaxFloat", &RandomFloatUnit::MaxFloat)
            .field("Disable", &RandomFloatUnit::Disable);
    }
};

class RandomFloats : public engine::StateBehaviour {
public:
    std::vector<RandomFloatUnit> RandomUnits;

    // Each enabled unit in order: a value from MinFloat to MaxFloat, both included.
    void onStateEnter(engine::Animator& animator) override;

    static void describe(engine::Describe<RandomFloats>& d) { d.field("RandomUnits", &RandomFloats::RandomUnits); }
};

}  // namespace Quorvik
