// On entering its animator state, sets int parameters to random values (which idle to play next).
#pragma once

#include "engine/anim/Anim.hpp"

#include <string>
#include <vector>

namespace Quorvik {

// Its parameter's name is FloatName too, as the float units name theirs.
struct RandomIntUnit {
    std::string FloatName;
    int MinInt = 0;
    int MaxInt = 1;
    bool Disable = false;

    static void describe(engine::Describe<RandomIntUnit>& d) {
        d.field("FloatName", &RandomIntUnit::FloatName)
            .field("MinInt", &RandomIntUnit::MinInt)
            .field("MaxInt", &RandomIntUnit::MaxInt)
            .field("Disable", &RandomIntUnit::Disable);
    }
};

class RandomInts : public engine::StateBehaviour {
public:
    std::vector<RandomIntUnit> RandomUnits;

    // Each enabled unit in order: a value from MinInt included to MaxInt excluded (MinInt when equal).
    void onStateEnter(engine::Animator& animator) override;

    static void describe(engine::Describe<RandomInts>& d) { d.field("RandomUnits", &RandomInts::RandomUnits); }
};

}  // namespace Quorvik
