// The game-wide tuning values (a data asset; these are the defaults a new asset starts with).
#pragma once

#include "engine/math/Math.hpp"
#include "engine/scene/Object.hpp"
#include "engine/scene/Reflection.hpp"
#include "game/core/Levels.hpp"

namespace Quorvik {

class UI;
class Ball;
class TrickEffect;
class MarkCue;

struct StaticData {
    Quorvik::Levels* Levels = nullptr;
    engine::Ref<UI> UIPrefab;  // UI template cloned into every level scene
    float FadeTime = 0.5f;
    engine::Ref<Quorvik::Ball> Ball;  // template of every thrown ball
    float AngularVelocityValue = 5.f;
    float DestroyTimeDelay = 0.1f;
    float TimeToWin = 2.f;
    float TimeHoop = 2.f;
    float GiveUpPower = 80.f;
    float GiveUpPowerMax = 160.f;
    float GiveUpPowerMin = 20.f;
    float GiveUpPowerCooldown = 0.5f;
    float ArcHeight = 5.f;
    int ArcResolution = 100;
    engine::Color ArcColorGreen;
    engine::Color ArcColorRed;
    engine::Ref<Quorvik::TrickEffect> TrickEffect;
    engine::Ref<Quorvik::TrickEffect> NoJumpsEffect;
    // The tick and the cross shown in the landing marker (its shape, beside its colour); optional.
    engine::Ref<Quorvik::MarkCue> MarkCue;

    static void describe(engine::Describe<StaticData>& d);
};

}  // namespace Quorvik
