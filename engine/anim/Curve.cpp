/*
 * Holds keyed curves sorted by time and evaluates them with cubic Hermite interpolation. NaN in a
 * tangent means "follow the straight line to the neighbouring key"; linear() and two-number keys
 * in a file both use it, and evaluate() resolves it when reading. Outside its keys a curve holds
 * the nearest end value, and without keys it is 0.
 */
#include "engine/anim/Curve.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {
constexpr float kNoTangent = std::numeric_limits<float>::quiet_NaN();

float slope(const CurveKey& a, const CurveKey& b) {
    const float dt = b.time - a.time;
    return dt > 0.f ? (b.value - a.value) / dt : 0.f;
}
}  // namespace

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // The sort is stable so that keys at the same time keep their given order, which makes a step:
    // with (0, 0), (1, 0), (1, 5), (2, 5), the value reaches 5 exactly at time 1.
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, kNoTangent, kNoTangent}, {t1, v1, kNoTangent, kNoTangent}});
}

float Curve::evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (!(time > keys_.front().time)) return keys_.front().value;  // NaN reads as the start
    if (time >= keys_.back().time) return keys_.back().value;
    // The two returns above guarantee a key on each side, so neither after - 1 nor after leaves
    // the list.
    const auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& a = *(after - 1);
    const CurveKey& b = *after;
    const float dt = b.time - a.time;
    if (!(dt > 0.f)) return b.value;
    // Cubic Hermite between the two keys; with both tangents left to the straight line it is that line.
    const float straight = slope(a, b);
    // Tangents are in value per unit of time, and dt rescales them to s, which runs from 0 to 1.
    // From (0, 0) to (0.25, 1) the slope 4 becomes 1, and time 0.125 gives 0.5.
    const float m0 = (std::isnan(a.outTangent) ? straight : a.outTangent) * dt;
    const float m1 = (std::isnan(b.inTangent) ? straight : b.inTangent) * dt;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.f * s3 - 3.f * s2 + 1.f) * a.value + (s3 - 2.f * s2 + s) * m0 + (-2.f * s3 + 3.f * s2) * b.value +
           (s3 - s2) * m1;
}

void FieldCodec<Curve>::load(Curve& v, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_array()) ctx.fail(path, "expected a list of curve keys [time, value], found " + codec::describe(j));
    std::vector<CurveKey> keys;
    keys.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at = path + "[" + std::to_string(i) + "]";
        const Json& key = j[i];
        if (!key.is_array() || (key.size() != 2 && key.size() != 4))
            ctx.fail(at, "expected a key [time, value] or [time, value, inTangent, outTangent], found " + codec::describe(key));
        CurveKey k{codec::number(key[0], ctx, at + "[0]"), codec::number(key[1], ctx, at + "[1]"), kNoTangent, kNoTangent};
        if (key.size() == 4) {
            k.inTangent = codec::number(key[2], ctx, at + "[2]");
            k.outTangent = codec::number(key[3], ctx, at + "[3]");
        }
        // Sorting needs comparable times, and a NaN time would break the order evaluate() searches
        // by.
        if (!std::isfinite(k.time) || !std::isfinite(k.value)) ctx.fail(at, "a curve key must hold finite numbers");
        keys.push_back(k);
    }
    v = Curve(std::move(keys));
}

}  // namespace engine
