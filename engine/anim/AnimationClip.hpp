// Animation clips: curves that key properties of the animated object (or of a child, by path) over the
// clip's seconds, and events at times that call methods of the animated object's components.
//
//   "clip": {
//     "duration": 0.25,
//     "curves": [{"path": "", "property": "localScale", "interpolation": "smooth",
//                 "keys": [[0, 0], [0.15, 1.1], [0.25, 1]]},
//                {"path": "View/Glow", "property": "active", "keys": [[0, 1], [0.2, 0]]}],
//     "events": [{"time": 0.25, "function": "OnPopped"}]
//   }
//
// Properties: "localPosition", "localScale" and "localEulerAngles" take [x, y, z] values (a single number
// means the same on all three axes); "localPosition.x" (.y, .z) and "localScale.x" (.y, .z) key one axis
// and leave the others alone; "active" switches the object on at values of 0.5 and above (always a step);
// anything else must be a property registered with registerAnimatedProperty ("Image.color.a").
//
// Interpolation between keys: "linear" (the default), "smooth" (eases out of each key and into the next,
// flat at every key), "step" (holds each key's value until the next), or the name of any tween ease
// ("OutBack", "InOutSine", ...) applied between each pair of keys. Before the first key a curve holds the
// first value, after the last the last.
#pragma once

#include "engine/anim/AnimationRegistry.hpp"
#include "engine/anim/Easing.hpp"
#include "engine/scene/Codecs.hpp"

#include <string>
#include <vector>

namespace engine {

// One key: [time, value], the value a number or [x, y, z]. A number is kept in x.
struct Keyframe {
    float time = 0.f;
    Vector3 value{0.f};
    int width = 1;  // 1 for a number, 3 for [x, y, z]
};

struct CurveInterpolation {
    enum class Kind { Eased, Smooth, Step };
    Kind kind = Kind::Eased;
    Ease ease = Ease::Linear;
};

// What a curve writes to.
enum class CurveTarget { LocalPosition, LocalScale, LocalEulerAngles, Active, Registered };

struct AnimationCurve {
    std::string path;  // child of the animated object by name or path; empty for the object itself
    std::string property;
    CurveInterpolation interpolation;
    std::vector<Keyframe> keys;

    // Filled in by prepare().
    CurveTarget target = CurveTarget::LocalPosition;
    int axis = -1;  // 0..2 for a one-axis curve, -1 for the whole vector
    const AnimationRegistry::Property* registered = nullptr;

    // The value at `seconds`; scalar curves carry it in x.
    Vector3 evaluate(float seconds) const;

    // Resolves the property and checks the keys; `path` names the curve in errors. Throws LoadError.
    void prepare(LoadContext& ctx, const std::string& path);

    static void describe(Describe<AnimationCurve>& d);
};

struct AnimationEvent {
    float time = 0.f;      // seconds into the clip
    std::string function;  // a method registered with registerAnimationEvent

    static void describe(Describe<AnimationEvent>& d);
};

struct AnimationClip {
    float duration = 1.f;  // seconds; an omitted clip is an empty one-second clip
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time once prepared

    void prepare(LoadContext& ctx, const std::string& path);

    static void describe(Describe<AnimationClip>& d);
};

template <>
struct FieldCodec<Keyframe> {
    static void load(Keyframe& v, const Json& j, LoadContext& ctx, const std::string& path);
    static void copy(Keyframe& t, const Keyframe& s, CloneContext&) { t = s; }
};

template <>
struct FieldCodec<CurveInterpolation> {
    static void load(CurveInterpolation& v, const Json& j, LoadContext& ctx, const std::string& path);
    static void copy(CurveInterpolation& t, const CurveInterpolation& s, CloneContext&) { t = s; }
};

}  // namespace engine
