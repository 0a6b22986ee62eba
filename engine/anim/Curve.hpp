// A curve: a value over a parameter, given by keys (time, value, and optional tangents), held flat at its
// first and last key. Scene files write it as a list of keys, each [time, value] or
// [time, value, inTangent, outTangent]:
//   "velocityVolumeCurve": [[0, 0], [1, 1]]
// A key without tangents takes, on each side, the slope of the straight line to its neighbour, so a
// curve of plain [time, value] keys is the polyline through them.
#pragma once

#include "engine/scene/Codecs.hpp"

#include <limits>
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0.f;
    float value = 0.f;
    // Slopes (value per unit of time) arriving at and leaving the key; NaN: the straight line's slope.
    float inTangent = std::numeric_limits<float>::quiet_NaN();
    float outTangent = std::numeric_limits<float>::quiet_NaN();
};

class Curve {
public:
    Curve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit Curve(std::vector<CurveKey> keys);
    // The straight line from (t0, v0) to (t1, v1).
    static Curve linear(float t0, float v0, float t1, float v1);

    // The value at `time`: the first key's value before it, the last key's after it, 0 with no keys.
    float evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }

private:
    std::vector<CurveKey> keys_;
};

template <>
struct FieldCodec<Curve> {
    static void load(Curve& v, const Json& j, LoadContext& ctx, const std::string& path);
    static void copy(Curve& t, const Curve& s, CloneContext&) { t = s; }
};

}  // namespace engine
