/*
 * Turns loaded clip data into curves that can be played, and works out a curve's value at a given
 * time. The codecs read keys and interpolation names from JSON, and the describe functions name
 * the other fields to load. AnimationClip::prepare then checks the result: each curve looks its
 * property up in the built-in table first and in the animation registry second, and the events are
 * put in time order. A curve's target, axis and registered setter mean nothing until that has run,
 * and evaluate relies on the key order it enforces.
 */
#include "engine/anim/AnimationClip.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

struct BuiltInProperty {
    const char* name;
    CurveTarget target;
    // 0 to 2 picks x, y or z; -1 means the curve drives the whole value.
    int axis;
};

constexpr std::array kBuiltIn = {
    BuiltInProperty{"localPosition", CurveTarget::LocalPosition, -1},
    BuiltInProperty{"localPosition.x", CurveTarget::LocalPosition, 0},
    BuiltInProperty{"localPosition.y", CurveTarget::LocalPosition, 1},
    BuiltInProperty{"localPosition.z", CurveTarget::LocalPosition, 2},
    BuiltInProperty{"localScale", CurveTarget::LocalScale, -1},
    BuiltInProperty{"localScale.x", CurveTarget::LocalScale, 0},
    BuiltInProperty{"localScale.y", CurveTarget::LocalScale, 1},
    BuiltInProperty{"localScale.z", CurveTarget::LocalScale, 2},
    BuiltInProperty{"localEulerAngles", CurveTarget::LocalEulerAngles, -1},
    BuiltInProperty{"active", CurveTarget::Active, -1},
};

// Reads target and axis, so the property must be resolved before this is asked.
bool takesVector(const AnimationCurve& c) {
    return c.axis < 0 && (c.target == CurveTarget::LocalPosition || c.target == CurveTarget::LocalScale ||
                          c.target == CurveTarget::LocalEulerAngles);
}

}  // namespace

Vector3 AnimationCurve::evaluate(float seconds) const {
    // front() and back() need at least one key.
    if (keys.empty()) return Vector3{0.f};
    // These two returns hold the end values and also ensure that the search below finds a key on
    // both sides of the time.
    if (seconds <= keys.front().time) return keys.front().value;
    if (seconds >= keys.back().time) return keys.back().value;
    // The last key at or before `seconds` and the first after it (a repeated time is a jump).
    const auto next = std::upper_bound(keys.begin(), keys.end(), seconds,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    // The divisor is above zero even with repeated times, because b lies strictly after `seconds`
    // and a does not. With keys [0, 0] and [0.15, 1.1], 0.075 s gives u = 0.5; smooth keeps w at
    // 0.5 and the result is 0.55.
    const float u = (seconds - a.time) / (b.time - a.time);
    float w = u;
    switch (interpolation.kind) {
        case CurveInterpolation::Kind::Step: return a.value;
        case CurveInterpolation::Kind::Smooth: w = u * u * (3.f - 2.f * u); break;
        case CurveInterpolation::Kind::Eased: w = easeAt(interpolation.ease, u); break;
    }
    // w is not clamped, so an ease that overshoots carries the value past the key.
    return a.value + (b.value - a.value) * w;
}

void AnimationCurve::prepare(LoadContext& ctx, const std::string& curvePath) {
    registered = nullptr;
    bool found = false;
    for (const BuiltInProperty& p : kBuiltIn)
        if (property == p.name) {
            target = p.target;
            axis = p.axis;
            found = true;
        }
    if (!found) {
        registered = animationRegistry().property(property);
        // The error lists every usable name, built-in ones first, so that a misspelt property can
        // be put right from the message alone.
        if (!registered) {
            std::string known;
            for (const BuiltInProperty& p : kBuiltIn) known += std::string(known.empty() ? "" : ", ") + p.name;
            for (const std::string& name : animationRegistry().propertyNames()) known += ", " + name;
            ctx.fail(curvePath + ".property", "no animated property \"" + property + "\" (known: " + known + ")");
        }
        target = CurveTarget::Registered;
        axis = -1;
    }
    // Blending would move the switch away from its key: from 1 at 0 s to 0 at 0.2 s, a linear
    // curve drops below 0.5 just after 0.1 s.
    if (target == CurveTarget::Active) interpolation.kind = CurveInterpolation::Kind::Step;
    if (keys.empty()) ctx.fail(curvePath + ".keys", "a curve needs at least one key [time, value]");
    for (size_t i = 0; i < keys.size(); ++i) {
        Keyframe& k = keys[i];
        const std::string keyPath = curvePath + ".keys[" + std::to_string(i) + "]";
        if (!std::isfinite(k.time) || k.time < 0.f) ctx.fail(keyPath, "a key's time is 0 or more seconds");
        // Equal times pass, since two keys at one time make a jump. Falling times would break the
        // binary search in evaluate.
        if (i > 0 && k.time < keys[i - 1].time)
            ctx.fail(keyPath, "keys go in time order (this key comes before the one above it)");
        if (takesVector(*this)) {
            if (k.width == 1) k.value = Vector3{k.value.x};  // one number: the same on every axis
            // Marking the key as widened keeps a second prepare from spreading x over the other
            // axes again.
            k.width = 3;
        } else if (k.width != 1) {
            ctx.fail(keyPath, "\"" + property + "\" takes a number, not [x, y, z]");
        }
    }
}

void AnimationClip::prepare(LoadContext& ctx, const std::string& clipPath) {
    // Checked before the events, whose range depends on it. Written as a negated comparison so
    // that NaN fails too.
    if (!(duration > 0.f) || !std::isfinite(duration))
        ctx.fail(clipPath + ".duration", "a clip lasts more than 0 seconds");
    for (size_t i = 0; i < curves.size(); ++i) curves[i].prepare(ctx, clipPath + ".curves[" + std::to_string(i) + "]");
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& e = events[i];
        const std::string eventPath = clipPath + ".events[" + std::to_string(i) + "]";
        if (!(e.time >= 0.f && e.time <= duration))
            ctx.fail(eventPath + ".time", "an event lies within the clip, 0 to " + std::to_string(duration) + " seconds");
        if (e.function.empty()) ctx.fail(eventPath + ".function", "an event names the method it calls");
    }
    // Sorted last, so the indices in the errors above match the order in the file. Events at the
    // same time keep their written order, and Animator::enter stops at the first late event
    // because of this sort.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationCurve::describe(Describe<AnimationCurve>& d) {
    // target, axis and registered are left out because prepare derives them from the property
    // name.
    d.field("path", &AnimationCurve::path)
        .field("property", &AnimationCurve::property)
        .field("interpolation", &AnimationCurve::interpolation)
        .field("keys", &AnimationCurve::keys);
}

void AnimationEvent::describe(Describe<AnimationEvent>& d) {
    d.field("time", &AnimationEvent::time).field("function", &AnimationEvent::function);
}

void AnimationClip::describe(Describe<AnimationClip>& d) {
    d.field("duration", &AnimationClip::duration)
        .field("curves", &AnimationClip::curves)
        .field("events", &AnimationClip::events);
}

void FieldCodec<Keyframe>::load(Keyframe& v, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_array() || j.size() != 2)
        ctx.fail(path, "expected a key [time, value] (value a number or [x, y, z]), found " + codec::describe(j));
    // Filled in a local key first, so v is assigned only once both parts have been read.
    Keyframe k;
    k.time = codec::number(j[0], ctx, path + "[0]");
    if (j[1].is_array()) {
        k.value = codec::vector3(j[1], ctx, path + "[1]");
        k.width = 3;
    } else {
        k.value = Vector3{codec::number(j[1], ctx, path + "[1]"), 0.f, 0.f};
        k.width = 1;
    }
    v = k;
}

void FieldCodec<CurveInterpolation>::load(CurveInterpolation& v, const Json& j, LoadContext& ctx,
                                          const std::string& path) {
    const std::string name = j.is_string() ? j.get<std::string>() : std::string();
    if (name == "linear") {
        // Linear is stored as an ease, so evaluate handles it on the same path as the named eases.
        v = {CurveInterpolation::Kind::Eased, Ease::Linear};
    } else if (name == "smooth") {
        v = {CurveInterpolation::Kind::Smooth, Ease::Linear};
    } else if (name == "step") {
        v = {CurveInterpolation::Kind::Step, Ease::Linear};
    } else if (auto ease = easeFromName(name)) {
        v = {CurveInterpolation::Kind::Eased, *ease};
    } else {
        ctx.fail(path, "expected \"linear\", \"smooth\", \"step\" or an ease name such as \"OutBack\", found " +
                           codec::describe(j));
    }
}

}  // namespace engine
