/*
 * Plays a controller's states on a scene object. Each update goes through advance, which spends
 * the frame's time in slices: it takes transitions that are ready, fires events up to the next
 * exit mark or the end of the frame, and finally writes the pose through bindings resolved when a
 * state is first posed. Callbacks may call play, disable the animator or lead to a new controller
 * being set up, and each of these raises epoch_. Methods that call out remember the old number and
 * return once it differs. Parameter values, triggers, behaviour copies and bindings are held per
 * animator, not in the controller.
 */
#include "engine/anim/Animator.hpp"

#include "engine/platform/Log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Bounds the loop in advance: two states whose transitions have no conditions would otherwise pass
// control back and forth forever. Once it is reached, the rest of the frame plays in the current
// state.
constexpr int kMaxTransitionsPerFrame = 8;
// Clip seconds within which two times count as the same, so that 60 frames of 1/60 s reach a one-second
// mark on the 60th frame whichever way the float deltas were rounded.
constexpr double kTimeEpsilon = 1e-5;

// currentState returns a reference, so its "no state" answer needs a string that outlives the
// call.
const std::string kNoState;

std::string registeredTypeName(const Component& c) {
    const ReflectedType* rt = types().find(std::type_index(typeid(c)));
    return rt ? rt->name : std::string();
}

const char* typeLabel(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Float: break;
    }
    return "float";
}

}  // namespace

void Animator::describe(Describe<Animator>& d) {
    d.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

// --- set-up and reset ------------------------------------------------------------------------------

bool Animator::ready() const { return controller && controller == controller_; }

// Brings the runtime data in line with the controller field and does nothing when they already
// match. Assigning another controller is noticed here on the next call, which starts over with
// default parameters and no state. After a failed prepare controller_ is left alone, so later
// calls try again while report logs the same message only once.
bool Animator::ensureReady() {
    if (!controller) return false;
    if (controller == controller_) return true;
    if (!controller->prepared()) {
        try {
            controller->prepare("the animator controller of \"" + object().name + "\"");
        } catch (const LoadError& e) {
            report(e.what());
            return false;
        }
    }
    controller_ = controller;
    const size_t states = controller_->states.size();
    // Both arrays have a slot for every parameter, whatever its type, so one parameter index fits
    // either.
    values_.assign(controller_->parameters.size(), 0.f);
    triggers_.assign(controller_->parameters.size(), 0);
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = controller_->parameters[i].defaultValue;
    behaviours_.assign(states, {});
    // Cloned so that animators playing the same controller do not share the behaviours' fields.
    for (size_t s = 0; s < states; ++s)
        for (const auto& b : controller_->states[s].behaviours) behaviours_[s].push_back(cloneStateBehaviour(*b));
    bindings_.assign(states, {});
    bound_.assign(states, 0);
    state_ = -1;
    time_ = 0.0;
    ++epoch_;
    return true;
}

// Returns to the point before the first state is entered; the next advance enters the default
// state again. The behaviour copies survive, along with whatever their fields hold.
void Animator::resetPlayback() {
    if (!ready()) return;
    state_ = -1;
    time_ = 0.0;
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = controller_->parameters[i].defaultValue;
    std::fill(triggers_.begin(), triggers_.end(), 0);
    // Bound again on return: the children may have changed meanwhile.
    for (auto& list : bindings_) list.clear();
    std::fill(bound_.begin(), bound_.end(), 0);
    ++epoch_;
}

void Animator::onDisable() { resetPlayback(); }

void Animator::update() { advance(time().deltaTime()); }

void Animator::report(const std::string& message) const {
    // Each distinct text is logged once per animator, as many of these problems would recur every
    // frame.
    if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
    reported_.push_back(message);
    log("Animator on \"" + object().name + "\": " + message);
}

// --- parameters ------------------------------------------------------------------------------------

int Animator::parameterIndex(std::string_view name, AnimatorParameterType type) const {
    if (!controller) {
        report("no controller; parameter \"" + std::string(name) + "\" ignored");
        return -1;
    }
    const int i = controller->findParameter(name);
    if (i < 0) {
        report("no parameter \"" + std::string(name) + "\" (parameters: " + controller->parameterNames() + ")");
        return -1;
    }
    const AnimatorParameterType actual = controller->parameters[static_cast<size_t>(i)].type;
    if (actual != type) {
        report("\"" + std::string(name) + "\" is a " + typeLabel(actual) + " parameter, not a " + typeLabel(type));
        return -1;
    }
    return i;
}

void Animator::setTrigger(std::string_view name) {
    // A controller that failed to prepare has already been reported, so this stops quietly. With
    // no controller at all the code goes on, so that parameterIndex reports the ignored call.
    if (!ensureReady() && controller) return;
    if (const int i = parameterIndex(name, AnimatorParameterType::Trigger); i >= 0) triggers_[static_cast<size_t>(i)] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    if (!ensureReady() && controller) return;
    if (const int i = parameterIndex(name, AnimatorParameterType::Trigger); i >= 0) triggers_[static_cast<size_t>(i)] = 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
    if (!ready()) return false;
    const int i = parameterIndex(name, AnimatorParameterType::Trigger);
    return i >= 0 && triggers_[static_cast<size_t>(i)] != 0;
}

void Animator::setFloat(std::string_view name, float value) {
    if (!ensureReady() && controller) return;
    if (const int i = parameterIndex(name, AnimatorParameterType::Float); i >= 0) values_[static_cast<size_t>(i)] = value;
}

float Animator::getFloat(std::string_view name) const {
    // An index of 0 or more implies a controller, so the default can be read from it before
    // playback has been set up.
    const int i = parameterIndex(name, AnimatorParameterType::Float);
    if (i < 0) return 0.f;
    return ready() ? values_[static_cast<size_t>(i)] : controller->parameters[static_cast<size_t>(i)].defaultValue;
}

void Animator::setInteger(std::string_view name, int value) {
    if (!ensureReady() && controller) return;
    // Integers share the float array, which is exact up to 16,777,216 in magnitude; larger ones
    // may be rounded.
    if (const int i = parameterIndex(name, AnimatorParameterType::Int); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

int Animator::getInteger(std::string_view name) const {
    const int i = parameterIndex(name, AnimatorParameterType::Int);
    if (i < 0) return 0;
    return static_cast<int>(ready() ? values_[static_cast<size_t>(i)] : controller->parameters[static_cast<size_t>(i)].defaultValue);
}

bool Animator::hasParameter(std::string_view name) const { return controller && controller->findParameter(name) >= 0; }

// --- states ----------------------------------------------------------------------------------------

const std::string& Animator::currentState() const { return ready() && state_ >= 0 ? state().name : kNoState; }

float Animator::normalizedTime() const {
    if (!ready() || state_ < 0) return 0.f;
    // Not wrapped for loops: 5 s into a 2 s clip gives 2.5, halfway through the third pass.
    return static_cast<float>(time_ / state().clip.duration);
}

void Animator::play(std::string_view stateName, float normalized) {
    if (!ensureReady()) {
        report("no controller; play(\"" + std::string(stateName) + "\") ignored");
        return;
    }
    const int index = controller_->findState(stateName);
    if (index < 0) {
        report("play: no state \"" + std::string(stateName) + "\" (states: " + controller_->stateNames() + ")");
        return;
    }
    ++epoch_;  // an update running this call's caller stops where it is
    // A fraction of the clip: 0.5 of a 2 s clip starts at 1 s. Negative and non-finite values
    // start at 0.
    const double start = std::isfinite(normalized) && normalized > 0.f ? normalized : 0.0;
    // Goes straight to enter, so the state being left gets no onStateExit, and the new pose is
    // written by the next advance.
    enter(index, start * controller_->states[static_cast<size_t>(index)].clip.duration);
}

double Animator::rate() const {
    const AnimatorState& s = state();
    // The factors multiply: state speed 2, animator speed 0.5 and a speed parameter of 3 play at 3
    // clip seconds per second.
    double r = static_cast<double>(s.speed) * speed;
    if (s.speedParameterIndex >= 0) r *= values_[static_cast<size_t>(s.speedParameterIndex)];
    return std::isfinite(r) && r > 0.0 ? r : 0.0;  // negative speeds hold the state where it is
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold, so a transition without any always passes. Triggers are only read
    // here; take clears them once the transition is really made.
    for (const AnimatorCondition& c : t.conditions) {
        const auto i = static_cast<size_t>(c.parameterIndex);
        switch (c.mode) {
            case AnimatorConditionMode::Trigger:
                if (!triggers_[i]) return false;
                break;
            case AnimatorConditionMode::Greater:
                if (!(values_[i] > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(values_[i] < c.threshold)) return false;
                break;
            case AnimatorConditionMode::Equals:
                if (values_[i] != c.threshold) return false;
                break;
            case AnimatorConditionMode::NotEqual:
                if (values_[i] == c.threshold) return false;
                break;
        }
    }
    return true;
}

const AnimatorTransition* Animator::readyTransition() const {
    const AnimatorState& s = state();
    // The first match in list order wins. Exit times of looping states are left to exitCrossing,
    // since their marks come round again.
    for (const AnimatorTransition& t : s.transitions) {
        if (!conditionsHold(t)) continue;
        if (!t.hasExitTime) return &t;
        // A held (non-looping) state can still leave once its exit time has passed.
        if (!s.loop && time_ + kTimeEpsilon >= static_cast<double>(t.exitTime) * s.clip.duration) return &t;
    }
    return nullptr;
}

// Finds the earliest exit mark after `from` and up to `to`, in clip seconds; on a tie the
// transition listed first wins. `at` is set only when a transition is returned.
const AnimatorTransition* Animator::exitCrossing(double from, double to, double& at) const {
    const AnimatorState& s = state();
    const double d = s.clip.duration;
    const AnimatorTransition* best = nullptr;
    for (const AnimatorTransition& t : s.transitions) {
        if (!t.hasExitTime || !conditionsHold(t)) continue;
        const double e = t.exitTime;
        double point = e * d;
        // With a 1 s loop and exit time 0.75, from = 2.8 gives floor(2.05) + 1 = 3 and so the mark
        // 3.75. An exit time of 1 or more is a single mark even in a loop: 2.5 comes up once, in
        // the third pass.
        if (s.loop && e < 1.0) {
            // Every loop passes the mark again: the first pass after `from`.
            const double k = std::max(0.0, std::floor((from + kTimeEpsilon) / d - e) + 1.0);
            point = (e + k) * d;
        } else if (point <= from + kTimeEpsilon) {
            continue;  // already passed (a held state leaves through readyTransition)
        }
        if (point <= to + kTimeEpsilon && (!best || point < at)) {
            best = &t;
            at = point;
        }
    }
    return best;
}

void Animator::advance(float deltaSeconds) {
    if (!ensureReady()) return;
    // Compared after every step that can run callbacks; a difference means that state_ and time_
    // now belong to newer playback, which this call must not overwrite.
    const unsigned epoch = epoch_;
    if (state_ < 0) {
        enter(controller_->defaultStateIndex(), 0.0);
        if (epoch_ != epoch) return;
    }
    // Counted in game seconds, while time_ runs in clip seconds; rate converts between them.
    double budget = std::isfinite(deltaSeconds) && deltaSeconds > 0.f ? deltaSeconds : 0.0;
    int taken = 0;
    for (;;) {
        const bool mayTransition = taken < kMaxTransitionsPerFrame;
        if (mayTransition) {
            if (const AnimatorTransition* t = readyTransition()) {
                take(*t);
                if (epoch_ != epoch) return;
                ++taken;
                // Starts again so that the new state's own transitions are tested before any time
                // is spent in it.
                continue;
            }
        }
        const double r = rate();
        const double from = time_;
        const double to = from + budget * r;
        double at = 0.0;
        // Requiring to > from also guarantees that r is above zero for the division below.
        const AnimatorTransition* exit = mayTransition && to > from ? exitCrossing(from, to, at) : nullptr;
        if (exit) {
            // The window includes the mark itself, so an event placed exactly at the exit time
            // still fires before the state is left.
            fireEvents(from, at);
            if (epoch_ != epoch) return;
            time_ = at;
            // The unused time goes to the next state: with 0.1 s to spend at rate 2 from 0.9, an
            // exit at 1.0 uses 0.05 s and leaves 0.05 s. The tolerance can put the mark slightly
            // past `to`, hence the floor at zero.
            budget = std::max(0.0, budget - (at - from) / r);
            // The events on the way may have changed the parameters it tested.
            if (conditionsHold(*exit)) {
                take(*exit);
                if (epoch_ != epoch) return;
                ++taken;
            }
            // Even when the transition was refused, time_ has moved up to the mark, so the next
            // round looks beyond it.
            continue;
        }
        fireEvents(from, to);
        if (epoch_ != epoch) return;
        // Set after the events because fireEvents moves time_ to each event's own time.
        time_ = to;
        break;
    }
    applyPose();
}

void Animator::take(const AnimatorTransition& t) {
    const unsigned epoch = epoch_;
    // Cleared before any callback runs, so a trigger set again from onStateExit or onStateEnter is
    // kept for a later transition.
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == AnimatorConditionMode::Trigger) triggers_[static_cast<size_t>(c.parameterIndex)] = 0;
    // Writes the leaving state at its exit time; otherwise its final values would be lost when the
    // frame ends in another state.
    applyPose();
    if (epoch_ != epoch) return;
    const auto& leaving = behaviours_[static_cast<size_t>(state_)];
    for (size_t i = 0; i < leaving.size(); ++i) {
        // The callback may cause behaviours_ to be rebuilt. This copy keeps the behaviour alive
        // until it returns, and the epoch check comes before `leaving` is touched again.
        const std::shared_ptr<StateBehaviour> keep = leaving[i];
        keep->onStateExit(*this);
        if (epoch_ != epoch) return;
    }
    enter(t.target, 0.0);
}

void Animator::enter(int index, double seconds) {
    const unsigned epoch = epoch_;
    // Set before the callbacks, so that onStateEnter and event receivers see the new state as the
    // current one.
    state_ = index;
    time_ = seconds;
    const auto& entering = behaviours_[static_cast<size_t>(index)];
    for (size_t i = 0; i < entering.size(); ++i) {
        const std::shared_ptr<StateBehaviour> keep = entering[i];
        keep->onStateEnter(*this);
        if (epoch_ != epoch) return;
    }
    // Events at time 0 are fired here because the windows of fireEvents leave out their start. A
    // state entered partway through skips them.
    if (seconds > kTimeEpsilon) return;
    for (const AnimationEvent& e : state().clip.events) {
        if (e.time > kTimeEpsilon) break;
        fireEvent(e);
        if (epoch_ != epoch) return;
    }
}

// --- events ----------------------------------------------------------------------------------------

void Animator::fireEvents(double from, double to) {
    const AnimatorState& s = state();
    const auto& events = s.clip.events;
    if (events.empty()) return;
    const unsigned epoch = epoch_;
    // The window (from, to] in clip seconds, shifted by the tolerance so that windows chain exactly.
    const double lo = from + kTimeEpsilon;
    const double hi = to + kTimeEpsilon;
    if (!s.loop) {
        for (const AnimationEvent& e : events)
            if (e.time > lo && e.time <= hi) {
                time_ = e.time;  // receivers read the event's own time
                fireEvent(e);
                if (epoch_ != epoch) return;
            }
        return;
    }
    const double d = s.clip.duration;
    // k counts passes of the loop. With a 1 s clip, going from 0.9 to 2.1 visits passes 0 to 2 and
    // fires an event at 0.5 once, at 1.5. Since the events are sorted, they fire in time order
    // across passes.
    for (double k = std::floor(lo / d); k * d <= hi; k += 1.0)
        for (const AnimationEvent& e : events) {
            const double t = k * d + e.time;
            if (t > lo && t <= hi) {
                time_ = t;
                fireEvent(e);
                if (epoch_ != epoch) return;
            }
        }
}

void Animator::fireEvent(const AnimationEvent& e) {
    const auto& handlers = animationRegistry().handlers(e.function);
    // Receivers are gathered before the first call, because a handler may add or destroy
    // components while the list is being walked. The Ref is checked again before each call for the
    // same reason.
    std::vector<std::pair<Ref<Component>, AnimationEventHandler>> calls;
    for (const auto& owned : object().components()) {
        if (owned->isDestroyed()) continue;
        const std::string type = registeredTypeName(*owned);
        for (const auto& h : handlers)
            if (h.componentType == type) calls.emplace_back(Ref<Component>(owned.get()), h.call);
    }
    if (calls.empty()) {
        report("animation event \"" + e.function + "\" of state \"" + state().name +
               "\" has no receiver (no component of this object registered that method)");
        return;
    }
    // Every receiver hears the event, even when an earlier one switched the animator to another state.
    for (auto& [receiver, call] : calls)
        if (Component* c = receiver.get()) call(*c);
}

// --- pose ------------------------------------------------------------------------------------------

void Animator::applyPose() {
    if (state_ < 0) return;
    const int s = state_;
    bind(s);
    const unsigned epoch = epoch_;
    const AnimatorState& st = state();
    const double d = st.clip.duration;
    // A held state's time keeps growing past the end, so it is capped here to show the last pose.
    double t = std::min(time_, d);
    if (st.loop) {
        // With a 1 s clip, 2.25 shows 0.25, while 2.0 gives 0 and is then turned into 1.
        t = std::fmod(time_, d);
        if (t == 0.0 && time_ > 0.0) t = d;  // a loop's end is written as the end, not the next start
    }
    auto& list = bindings_[static_cast<size_t>(s)];
    for (size_t i = 0; i < list.size(); ++i) {
        // The epoch must be checked before the list is used again, as resetPlayback clears it.
        write(list[i], static_cast<float>(t));
        if (epoch_ != epoch) return;  // an "active" key switched this object off
    }
}

// Looks up the objects and components of a state's curves once, then reuses them until a reset or
// a new controller. A child added later is therefore not picked up before that.
void Animator::bind(int stateIndex) {
    const auto s = static_cast<size_t>(stateIndex);
    if (bound_[s]) return;
    bound_[s] = 1;
    const AnimatorState& st = controller_->states[s];
    auto& list = bindings_[s];
    list.clear();
    for (const AnimationCurve& curve : st.clip.curves) {
        Binding b;
        // Points into the controller's own curve list, which must not be changed while this
        // binding is in use.
        b.curve = &curve;
        SceneObject* o = curve.path.empty() ? &object() : object().find(curve.path);
        if (!o) {
            report("state \"" + st.name + "\" animates \"" + curve.path + "\", but the object has no child of that name or path");
        } else {
            b.object = o;
            if (curve.target == CurveTarget::Registered) {
                Component* found = nullptr;
                for (const auto& c : o->components())
                    if (!c->isDestroyed() && registeredTypeName(*c) == curve.registered->componentType) {
                        // The first live component of the type is used; further ones on the same
                        // object are not animated.
                        found = c.get();
                        break;
                    }
                if (!found)
                    report("state \"" + st.name + "\" animates " + curve.property + " of \"" + o->name + "\", which has no " +
                           curve.registered->componentType + " component");
                b.component = found;
            }
        }
        // Added even when nothing was found: write skips a binding without a target, and the
        // search is not repeated every frame.
        list.push_back(std::move(b));
    }
}

void Animator::write(Binding& b, float seconds) {
    SceneObject* o = b.object.get();
    if (!o) return;
    const AnimationCurve& c = *b.curve;
    const Vector3 v = c.evaluate(seconds);
    Transform& t = o->transform();
    // Unchanged values are not written again, so that a resting pose does not mark the transform as moved
    // every frame (physics re-reads moved transforms).
    switch (c.target) {
        case CurveTarget::LocalPosition: {
            Vector3 p = t.localPosition();
            if (c.axis < 0) p = v;
            else p[c.axis] = v.x;
            if (p != t.localPosition()) t.setLocalPosition(p);
            break;
        }
        case CurveTarget::LocalScale: {
            Vector3 s = t.localScale();
            if (c.axis < 0) s = v;
            else s[c.axis] = v.x;
            if (s != t.localScale()) t.setLocalScale(s);
            break;
        }
        case CurveTarget::LocalEulerAngles:
            // Compares both the angles last requested and the rotation they produced, so the pose
            // is written again when the curve moves or when other code has turned the object.
            if (!b.hasWritten || v != b.writtenEuler || t.localRotation() != b.written) {
                t.setLocalEulerAngles(v);
                // Read back after setting, so the comparison uses the transform's own form of the
                // rotation.
                b.written = t.localRotation();
                b.writtenEuler = v;
                b.hasWritten = true;
            }
            break;
        case CurveTarget::Active:
            // Disabling may run resetPlayback and clear the list that holds b, so b must not be
            // used after this call.
            if (const bool on = v.x >= 0.5f; o->activeSelf() != on) o->setActive(on);
            break;
        case CurveTarget::Registered:
            // Unlike the cases above, the setter is called on each write, even with an unchanged
            // value, because there is no getter to compare with.
            if (Component* component = b.component.get()) c.registered->set(*component, v.x);
            break;
    }
}

}  // namespace engine
