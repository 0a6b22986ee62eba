// Easing curves: how far a tween's value has moved (0..1) at a fraction of its duration (0..1).
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::OutElastic) + 1;

// What a tween uses when nobody picks a curve.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve's value at progress t, with t clamped to 0..1. Every curve gives exactly 0 at 0 and exactly 1
// at 1; the Back and Elastic curves pass outside 0..1 on the way.
float easeAt(Ease ease, float t);

// "OutQuad" for Ease::OutQuad, and back (data files name their curves this way).
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace engine
