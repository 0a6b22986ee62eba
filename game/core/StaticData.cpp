#include "game/core/StaticData.hpp"

#include "game/actors/Ball.hpp"
#include "game/ball/TrickEffect.hpp"
#include "game/input/Mark.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

// Each number has the range a playable game can use: seconds up to minutes, a power the physics can
// carry, an arc with at least two points and few enough to draw every frame.
void StaticData::describe(engine::Describe<StaticData>& d) {
    d.field("Levels", &StaticData::Levels)
        .field("UIPrefab", &StaticData::UIPrefab)
        .field("FadeTime", &StaticData::FadeTime, {0, 60})
        .field("Ball", &StaticData::Ball)
        .field("AngularVelocityValue", &StaticData::AngularVelocityValue, {0, 1000})
        .field("DestroyTimeDelay", &StaticData::DestroyTimeDelay, {0, 60})
        .field("TimeToWin", &StaticData::TimeToWin, {0, 600})
        .field("TimeHoop", &StaticData::TimeHoop, {0, 600})
        .field("GiveUpPower", &StaticData::GiveUpPower, {0, 10000})
        .field("GiveUpPowerMax", &StaticData::GiveUpPowerMax, {0, 10000})
        .field("GiveUpPowerMin", &StaticData::GiveUpPowerMin, {0, 10000})
        .field("GiveUpPowerCooldown", &StaticData::GiveUpPowerCooldown, {0, 60})
        .field("ArcHeight", &StaticData::ArcHeight, {0, 1000})
        .field("ArcResolution", &StaticData::ArcResolution, {2, 1000})
        .field("ArcColorGreen", &StaticData::ArcColorGreen)
        .field("ArcColorRed", &StaticData::ArcColorRed)
        .field("TrickEffect", &StaticData::TrickEffect)
        .field("NoJumpsEffect", &StaticData::NoJumpsEffect)
        .field("MarkCue", &StaticData::MarkCue);
}

}  // namespace Quorvik
