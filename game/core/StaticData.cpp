#include "game/core/StaticData.hpp"

#include "game/actors/Ball.hpp"
#include "game/ball/TrickEffect.hpp"
#include "game/input/Mark.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void StaticData::describe(engine::Describe<StaticData>& d) {
    d.field("Levels", &StaticData::Levels)
        .field("UIPrefab", &StaticData::UIPrefab)
        .field("FadeTime", &StaticData::FadeTime)
        .field("Ball", &StaticData::Ball)
        .field("AngularVelocityValue", &StaticData::AngularVelocityValue)
        .field("DestroyTimeDelay", &StaticData::DestroyTimeDelay)
        .field("TimeToWin", &StaticData::TimeToWin)
        .field("TimeHoop", &StaticData::TimeHoop)
        .field("GiveUpPower", &StaticData::GiveUpPower)
        .field("GiveUpPowerMax", &StaticData::GiveUpPowerMax)
        .field("GiveUpPowerMin", &StaticData::GiveUpPowerMin)
        .field("GiveUpPowerCooldown", &StaticData::GiveUpPowerCooldown)
        .field("ArcHeight", &StaticData::ArcHeight)
        .field("ArcResolution", &StaticData::ArcResolution)
        .field("ArcColorGreen", &StaticData::ArcColorGreen)
        .field("ArcColorRed", &StaticData::ArcColorRed)
        .field("TrickEffect", &StaticData::TrickEffect)
        .field("NoJumpsEffect", &StaticData::NoJumpsEffect)
        .field("MarkCue", &StaticData::MarkCue);
}

}  // namespace Quorvik
