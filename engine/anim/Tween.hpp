// Tweens: move one value from where it is to an end value over a duration of game time.
//
//   tweens().to(this, [this] { return scale_; }, [this](float s) { scale_ = s; }, 1.2f, 0.25f)
//       .ease(Ease::OutBack)
//       .delay(0.1f)
//       .onComplete([this] { pop(); });
//
// The timeline of one tween, counted in the deltas handed to Tweens::update:
//   - once created it does nothing until the next update, whose whole delta counts;
//   - it waits out its delay; the time left over in the update that ends the delay counts towards the move;
//   - it then starts: reads its start value ONCE through the getter;
//   - each update writes the eased value through the setter;
//   - its last step writes exactly the end value, then runs the completion callback once, and the tween is
//     gone. A duration of 0 finishes on the next update; an update longer than what is left finishes it.
//
// Order: tweens move in the order they were created. Two tweens of the same value both write it every
// frame, so the one created LATER wins within a frame (nothing kills the older one for you).
//
// Callbacks (getters, setters, completions) may create and kill tweens, themselves included, while an
// update runs: a tween created during an update makes its first move on the next one; a tween killed
// during an update writes nothing more. Killing without completing never runs a completion callback.
//
// Updating allocates nothing once new tweens have joined (finishing and killing included), beyond what the
// callbacks themselves do.
#pragma once

#include "engine/anim/Easing.hpp"
#include "engine/math/Math.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Straight-line blends from `from` (t = 0) to `to` (t = 1). Not clamped: the Back and Elastic curves
// carry t past the ends and the value overshoots with them.
float interpolate(float from, float to, float t);
Vector2 interpolate(Vector2 from, Vector2 to, float t);
Vector3 interpolate(Vector3 from, Vector3 to, float t);
Color interpolate(Color from, Color to, float t);
// Rotations turn at a steady rate along the shorter arc and stay unit length.
Quaternion interpolate(Quaternion from, Quaternion to, float t);

template <class T>
concept Tweenable = std::copyable<T> && requires(const T& value, float t) {
    { interpolate(value, value, t) } -> std::same_as<T>;
};

class Tweens;

// Refers to one tween; stays safe to use after the tween is gone (then every call does nothing).
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& ease(Ease ease);
    // Seconds of game time before the tween starts. Only meaningful before it has started.
    TweenHandle& delay(float seconds);
    TweenHandle& onComplete(std::function<void()> callback);

    // True while the tween waits out its delay or moves.
    bool isActive() const;
    // As Tweens::kill, for this tween alone.
    void kill(bool complete = false);

private:
    friend class Tweens;
    TweenHandle(Tweens* owner, std::uint64_t id) : owner_(owner), id_(id) {}

    Tweens* owner_ = nullptr;
    std::uint64_t id_ = 0;
};

class Tweens {
public:
    Tweens() = default;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Moves a value of `target` to `end` over `duration` seconds (negative counts as 0), with the default
    // ease (OutQuad) and no delay. `target` is only a key for kill(); it is never dereferenced.
    template <Tweenable T>
    TweenHandle to(const void* target, std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        return add(target, std::make_unique<MotionOf<T>>(std::move(getter), std::move(setter), std::move(end)),
                   duration);
    }

    // Advances every tween by `deltaSeconds` of game time. The frame calls it once, after the timed
    // routines. Called again from inside one of its own callbacks it does nothing.
    void update(float deltaSeconds);

    // Ends every tween of `target`, returning how many. With `complete`, each jumps to its end: writes its
    // end value (a tween still in its delay never reads its getter) and runs its completion callback, in
    // creation order. Without it they simply stop where they are and no callback runs.
    int kill(const void* target, bool complete = false);

    // Tweens waiting or moving, including those created during the current update.
    std::size_t active() const;

    // Drops every tween without writing anything or calling back (scene teardown, tests).
    void clear();

private:
    friend class TweenHandle;

    // The typed half of a tween: where its value comes from and goes to.
    struct Motion {
        virtual ~Motion() = default;
        virtual void start() = 0;
        virtual void write(float eased) = 0;
        virtual void writeEnd() = 0;
    };

    template <class T>
    struct MotionOf final : Motion {
        MotionOf(std::function<T()> get, std::function<void(T)> set, T endValue)
            : getter(std::move(get)), setter(std::move(set)), from(endValue), end(std::move(endValue)) {}
        void start() override { from = getter(); }
        void write(float eased) override { setter(interpolate(from, end, eased)); }
        void writeEnd() override { setter(end); }

        std::function<T()> getter;
        std::function<void(T)> setter;
        T from;
        T end;
    };

    enum class State { Waiting, Moving, Finishing, Dead };

    struct Tween {
        std::uint64_t id = 0;
        const void* target = nullptr;
        std::unique_ptr<Motion> motion;
        std::function<void()> onComplete;
        double delayLeft = 0.0;
        double elapsed = 0.0;
        float duration = 0.f;
        Ease ease = kDefaultEase;
        State state = State::Waiting;
    };

    TweenHandle add(const void* target, std::unique_ptr<Motion> motion, float duration);
    void step(Tween& tween, double deltaSeconds);
    // Writes the end value and runs the callback; touches `tween` only before it calls out.
    static void finish(Tween& tween);
    int killMatching(const void* target, std::uint64_t id, bool complete);
    Tween* find(std::uint64_t id);
    const Tween* find(std::uint64_t id) const;
    void compactIfIdle();

    // `tweens_` is what update walks, in creation order; tweens created since the last update wait in
    // `added_` and join at the start of the next one. Entries are only removed while no update or kill is
    // walking the lists (busy_ == 0), so a callback never invalidates a walk.
    std::vector<Tween> tweens_;
    std::vector<Tween> added_;
    std::uint64_t nextId_ = 1;
    int busy_ = 0;
};

// The game's tweens; the frame updates them once per frame.
Tweens& tweens();

}  // namespace engine
