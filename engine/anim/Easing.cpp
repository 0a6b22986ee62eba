/*
 * Turns a tween's progress into an eased value and maps curves to their names and back. easeAt
 * settles the two ends and NaN first, so the formulas after it only see t strictly between 0 and
 * 1. The name lookups share one table indexed by the enum's number. Nothing here keeps state.
 */
#include "engine/anim/Easing.hpp"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPiF = 3.1415927f;
// The usual overshoot of the Back curves (about 10%), and its widened form for the two-sided curve.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of the same steepness, each shifted to its own centre and raised so that
// neighbours meet at 1. The second is centred on 1.5/2.75 with its low point at 0.75; at its
// edges, 0.5/2.75 away, it gains 7.5625 * (0.5/2.75)^2 = 0.25 and touches 1.
float outBounce(float t) {
    constexpr float kStrength = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1.f / kSpan) return kStrength * t * t;
    if (t < 2.f / kSpan) {
        t -= 1.5f / kSpan;
        return kStrength * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kStrength * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kStrength * t * t + 0.984375f;
}

// Must stay in the order of Ease, since both lookups use the position as the enum's value.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InExpo", "OutExpo", "InOutExpo",
    "InBack", "OutBack", "InOutBack",
    "OutBounce",
    "OutElastic",
};

}  // namespace

float easeAt(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // NaN lands here too
    // The exact end matters for the Expo curves: OutExpo's formula gives only 1 - 2^-10, about
    // 0.999, at t = 1.
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return 0.5f * (1.f - std::cos(t * kPiF));
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.f * t * t;
            const float u = 2.f - 2.f * t;
            return 1.f - 0.5f * u * u;
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            const float u = 2.f - 2.f * t;
            return 1.f - 0.5f * u * u * u;
        }
        case Ease::InExpo: return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo: return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return 0.5f * std::exp2(20.f * t - 10.f);
            return 1.f - 0.5f * std::exp2(10.f - 20.f * t);
        case Ease::InBack: return t * t * ((kBack + 1.f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + u * u * ((kBack + 1.f) * u + kBack);
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.f * t;
                return 0.5f * u * u * ((kBackInOut + 1.f) * u - kBackInOut);
            }
            // u runs from -1 to 0 here; at t = 0.5 both halves give 0.5, so the curve has no jump.
            const float u = 2.f * t - 2.f;
            return 0.5f * (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f);
        }
        case Ease::OutBounce: return outBounce(t);
        case Ease::OutElastic: {
            // Three swings about the end value, each smaller, settling by the end.
            constexpr float kSwing = 2.f * kPiF / 3.f;
            return std::exp2(-10.f * t) * std::sin((10.f * t - 0.75f) * kSwing) + 1.f;
        }
    }
    // Reached only by a number outside the enumeration, which then moves linearly.
    return t;
}

std::string_view easeName(Ease ease) {
    // A negative value becomes a huge index, so the one bound check covers both sides.
    const auto index = static_cast<std::size_t>(ease);
    return index < kNames.size() ? kNames[index] : std::string_view{"Unknown"};
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace engine
