#include "engine/anim/Tween.hpp"

#include <cmath>
#include <initializer_list>

namespace engine {
namespace {

// Time is summed in double, and a tween counts as done this close to its end, so that 60 steps of
// 1/60 s finish a one-second tween on the 60th step whichever way the float deltas were rounded.
constexpr double kTimeEpsilon = 1e-5;

float nonNegative(float seconds) { return seconds > 0.f ? seconds : 0.f; }  // NaN gives 0 too

}  // namespace

float interpolate(float from, float to, float t) { return from + (to - from) * t; }
Vector2 interpolate(Vector2 from, Vector2 to, float t) { return from + (to - from) * t; }
Vector3 interpolate(Vector3 from, Vector3 to, float t) { return from + (to - from) * t; }

Color interpolate(Color from, Color to, float t) {
    return {interpolate(from.r, to.r, t), interpolate(from.g, to.g, t), interpolate(from.b, to.b, t),
            interpolate(from.a, to.a, t)};
}

Quaternion interpolate(Quaternion from, Quaternion to, float t) {
    float cosAngle = glm::dot(from, to);
    if (cosAngle < 0.f) {  // q and -q are the same rotation; take the one nearer `from`
        to = -to;
        cosAngle = -cosAngle;
    }
    if (cosAngle > 0.9995f) return glm::normalize(from + (to - from) * t);
    const float angle = std::acos(cosAngle);
    const float sinAngle = std::sin(angle);
    return glm::normalize(from * (std::sin((1.f - t) * angle) / sinAngle) + to * (std::sin(t * angle) / sinAngle));
}

// --- TweenHandle -------------------------------------------------------------------------------------

TweenHandle& TweenHandle::ease(Ease ease) {
    if (auto* tween = owner_ ? owner_->find(id_) : nullptr) tween->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::delay(float seconds) {
    auto* tween = owner_ ? owner_->find(id_) : nullptr;
    if (tween && tween->state == Tweens::State::Waiting) tween->delayLeft = nonNegative(seconds);
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (auto* tween = owner_ ? owner_->find(id_) : nullptr) tween->onComplete = std::move(callback);
    return *this;
}

bool TweenHandle::isActive() const { return owner_ && owner_->find(id_); }

void TweenHandle::kill(bool complete) {
    if (owner_ && id_ != 0) owner_->killMatching(nullptr, id_, complete);
}

// --- Tweens ------------------------------------------------------------------------------------------

TweenHandle Tweens::add(const void* target, std::unique_ptr<Motion> motion, float duration) {
    Tween tween;
    tween.id = nextId_++;
    tween.target = target;
    tween.motion = std::move(motion);
    tween.duration = nonNegative(duration);
    added_.push_back(std::move(tween));
    return TweenHandle{this, added_.back().id};
}

void Tweens::update(float deltaSeconds) {
    if (busy_ > 0) return;
    for (Tween& tween : added_) tweens_.push_back(std::move(tween));
    added_.clear();

    ++busy_;
    const double delta = nonNegative(deltaSeconds);
    // tweens_ keeps its size during the walk: callbacks add to added_ and kill by marking.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = tweens_[i];
        if (tween.state == State::Waiting || tween.state == State::Moving) step(tween, delta);
    }
    --busy_;
    compactIfIdle();
}

void Tweens::step(Tween& tween, double deltaSeconds) {
    if (tween.state == State::Waiting) {
        tween.delayLeft -= deltaSeconds;
        if (tween.delayLeft > kTimeEpsilon) return;
        deltaSeconds = tween.delayLeft < 0.0 ? -tween.delayLeft : 0.0;  // the rest of this update moves it
        tween.delayLeft = 0.0;
        tween.state = State::Moving;
        tween.motion->start();
        if (tween.state != State::Moving) return;  // its own getter killed it
    }
    tween.elapsed += deltaSeconds;
    if (tween.elapsed >= tween.duration - kTimeEpsilon) {
        finish(tween);
        return;
    }
    tween.motion->write(easeAt(tween.ease, static_cast<float>(tween.elapsed / tween.duration)));
}

void Tweens::finish(Tween& tween) {
    // The setter and the callback may add tweens (moving `tween` in memory when it sits in added_), so
    // everything needed is taken out first. The motion itself stays put: it is only freed while idle.
    Motion* motion = tween.motion.get();
    std::function<void()> callback = std::move(tween.onComplete);
    tween.onComplete = nullptr;
    tween.state = State::Dead;
    motion->writeEnd();
    if (callback) callback();
}

int Tweens::kill(const void* target, bool complete) { return killMatching(target, 0, complete); }

int Tweens::killMatching(const void* target, std::uint64_t id, bool complete) {
    ++busy_;
    // Mark first, then finish: callbacks run after every victim is known, so a tween they create is
    // never killed by the kill that ran them, and a nested kill cannot finish a tween twice.
    int count = 0;
    for (std::vector<Tween>* list : {&tweens_, &added_}) {
        for (Tween& tween : *list) {
            const bool alive = tween.state == State::Waiting || tween.state == State::Moving;
            const bool chosen = id != 0 ? tween.id == id : tween.target == target;
            if (alive && chosen) {
                tween.state = complete ? State::Finishing : State::Dead;
                ++count;
            }
        }
    }
    if (complete && count > 0) {
        for (std::vector<Tween>* list : {&tweens_, &added_}) {
            for (std::size_t i = 0; i < list->size(); ++i) {  // indexed: callbacks may grow added_
                if ((*list)[i].state == State::Finishing) finish((*list)[i]);
            }
        }
    }
    --busy_;
    compactIfIdle();
    return count;
}

std::size_t Tweens::active() const {
    std::size_t count = 0;
    for (const std::vector<Tween>* list : {&tweens_, &added_}) {
        for (const Tween& tween : *list) {
            if (tween.state == State::Waiting || tween.state == State::Moving) ++count;
        }
    }
    return count;
}

void Tweens::clear() {
    for (std::vector<Tween>* list : {&tweens_, &added_}) {
        for (Tween& tween : *list) tween.state = State::Dead;
    }
    compactIfIdle();
}

const Tweens::Tween* Tweens::find(std::uint64_t id) const {
    // Handles are mostly used right after `to`, so the newest tweens are looked at first.
    for (const std::vector<Tween>* list : {&added_, &tweens_}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            if (it->id == id) {
                const bool alive = it->state == State::Waiting || it->state == State::Moving;
                return alive ? &*it : nullptr;
            }
        }
    }
    return nullptr;
}

Tweens::Tween* Tweens::find(std::uint64_t id) {
    return const_cast<Tween*>(static_cast<const Tweens*>(this)->find(id));
}

void Tweens::compactIfIdle() {
    if (busy_ > 0) return;
    const auto dead = [](const Tween& tween) { return tween.state == State::Dead; };
    std::erase_if(tweens_, dead);
    std::erase_if(added_, dead);
}

Tweens& tweens() {
    static Tweens instance;
    return instance;
}

}  // namespace engine
