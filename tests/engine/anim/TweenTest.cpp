/*
 * Steps tweens through chosen time slices and checks the exact sequence of reads, writes and
 * completion calls they produce. The fixture hands out getter, setter and note closures that all
 * append to one shared log, so a single comparison covers both what happened and in which order. A
 * tween made through the fixture stays idle until an update passes its delay, then reads its start
 * once, writes on each step and runs its callback after the last write. Many cases re-enter the
 * service from a setter or callback, where killing, clearing, creating or updating must not
 * disturb the pass under way. The remaining tests cover finish frames at sixty updates a second,
 * the value types and the global instance.
 */
#include "engine/anim/Anim.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// A value that logs every read and write, and a log of callbacks, in one sequence.
class TweenTimeline : public ::testing::Test {
protected:
    // Default stream formatting drops trailing zeros, so 4 becomes "4" and -2.5 stays "-2.5". The
    // expected log strings rely on that; std::to_string would give "4.000000".
    static std::string number(float v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }

    // The closure reads the fixture's value when it is called, not when it is made, so a change
    // during a delay is seen. The tag is copied into the closure, but the fixture is reached
    // through its pointer.
    std::function<float()> getter(const std::string& tag = "") {
        return [this, tag] {
            ++reads;
            log.push_back("get" + tag);
            return value;
        };
    }
    // With tag "A" and 5 this logs "setA 5"; without a tag it logs "set 5".
    std::function<void(float)> setter(const std::string& tag = "") {
        return [this, tag](float v) {
            value = v;
            log.push_back("set" + tag + " " + number(v));
        };
    }
    std::function<void()> note(const std::string& text) {
        return [this, text] { log.push_back(text); };
    }
    // The address of the value is the target, so every tween made here falls under the same
    // tw.kill(&value), whatever its tag.
    TweenHandle tweenValue(float end, float duration, const std::string& tag = "") {
        return tw.to<float>(&value, getter(tag), setter(tag), end, duration);
    }

    Tweens tw;
    float value = 0.f;
    int reads = 0;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(TweenTimeline, DelayThenGetterOnceThenStepsToExactEndThenCallback) {
    value = 2.f;
    tweenValue(8.f, 1.f).ease(Ease::Linear).delay(0.5f).onComplete(note("done"));
    tw.update(0.25f);
    value = 4.f;  // someone else moves the value during the delay: the tween starts from there
    log.push_back("moved");
    // The first of these six updates uses up the delay with no time to spare and writes the start,
    // 4. The next four write 5 to 8, and the sixth finds no tween left, so it must add nothing.
    for (int i = 0; i < 6; ++i) tw.update(0.25f);
    EXPECT_THAT(log, ElementsAre("moved", "get", "set 4", "set 5", "set 6", "set 7", "set 8", "done"));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(tw.active(), 0u);
}

TEST_F(TweenTimeline, TimeLeftOverFromTheDelayMovesTheTween) {
    tweenValue(1.f, 1.f).ease(Ease::Linear).delay(0.5f);
    tw.update(0.75f);
    // 0.75 s less the 0.5 s delay leaves 0.25 s of a 1 s linear move. These fractions are exact in
    // binary, so exact equality holds.
    EXPECT_EQ(value, 0.25f);
}

TEST_F(TweenTimeline, DefaultEaseIsOutQuad) {
    tweenValue(1.f, 1.f);
    tw.update(0.5f);
    // Halfway through, OutQuad gives 1 - (1 - 0.5)² = 0.75, where a linear move would give 0.5.
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTimeline, ZeroDurationFinishesOnTheNextUpdate) {
    tweenValue(3.f, 0.f).onComplete(note("done"));
    EXPECT_TRUE(log.empty()) << "nothing happens before the update";
    // Even a step of no time at all completes it, and the start is still read once although only
    // the end is written.
    tw.update(0.f);
    EXPECT_THAT(log, ElementsAre("get", "set 3", "done"));
    tw.update(1.f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenTimeline, OneLargeStepFinishesDelayAndMoveAtOnce) {
    tweenValue(5.f, 1.f).delay(2.f).onComplete(note("done"));
    // The step covers the 3 s of delay and move many times over, yet there is one write, at the
    // end value, and one callback.
    tw.update(100.f);
    EXPECT_THAT(log, ElementsAre("get", "set 5", "done"));
    EXPECT_EQ(tw.active(), 0u);
}

TEST_F(TweenTimeline, NegativeDurationAndDelayCountAsZero) {
    tweenValue(5.f, -1.f).delay(-3.f);
    // A zero step can only finish the tween if neither negative number leaves any time to wait.
    tw.update(0.f);
    EXPECT_EQ(value, 5.f);
}

TEST_F(TweenTimeline, LastStepWritesTheEndValueExactlyForEveryCurve) {
    for (int e = 0; e < kEaseCount; ++e) {
        value = 0.1f;
        int completions = 0;
        tweenValue(0.7f, 1.f / 3.f).ease(static_cast<Ease>(e)).onComplete([&] { ++completions; });
        // The move takes 20 frames; the other 20 would reveal a second completion or a late write.
        // The tween must also end within this pass of the loop, because its callback refers to the
        // local counter.
        for (int frame = 0; frame < 40; ++frame) tw.update(1.f / 60.f);
        // Exact equality is intended: start + (end - start) can round to a neighbour of 0.7f, so
        // the last step has to write the end value itself.
        EXPECT_EQ(value, 0.7f) << easeName(static_cast<Ease>(e));
        EXPECT_EQ(completions, 1) << easeName(static_cast<Ease>(e));
    }
}

// A tween of d seconds stepped at 60 frames a second finishes on frame d * 60, not one frame late
// because the float deltas summed to a hair under d.
struct FrameCase {
    float duration;
    float delay;
    // Counted from 1, with the delay included.
    int finishFrame;
};
class TweenFinishFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TweenFinishFrame, FinishesOnTheExpectedFrame) {
    Tweens tw;
    float value = 0.f;
    // Stays -1 if the callback never runs, which no case expects, so a tween that never ends fails
    // after 2000 frames instead of hanging.
    int finishedAt = -1;
    int frame = 0;
    tw.to<float>(&value, [&] { return value; }, [&](float v) { value = v; }, 1.f, GetParam().duration)
        .delay(GetParam().delay)
        .onComplete([&] { finishedAt = frame; });
    // The callback refers to this same frame variable, so it records the number of the update that
    // is running.
    for (frame = 1; frame <= 2000 && finishedAt < 0; ++frame) tw.update(1.f / 60.f);
    EXPECT_EQ(finishedAt, GetParam().finishFrame);
}

// A delay of 0.5 s and a move of 0.25 s make 0.75 s, or 45 frames. Durations shorter than one
// frame, zero included, still need one update.
INSTANTIATE_TEST_SUITE_P(SixtyFramesASecond, TweenFinishFrame,
                         ::testing::Values(FrameCase{1.f, 0.f, 60}, FrameCase{1.f / 3.f, 0.f, 20},
                                           FrameCase{0.25f, 0.5f, 45}, FrameCase{2.5f, 0.f, 150},
                                           FrameCase{10.f, 1.f, 660}, FrameCase{0.f, 0.f, 1},
                                           FrameCase{0.001f, 0.f, 1}));

TEST_F(TweenTimeline, KillWithoutCompleteStopsWhereItIsAndNeverCallsBack) {
    float other = 0.f;
    tweenValue(10.f, 1.f).ease(Ease::Linear).onComplete(note("done"));
    tweenValue(20.f, 1.f).delay(5.f).onComplete(note("done delayed"));
    tw.to<float>(&other, [&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f).ease(Ease::Linear);
    tw.update(0.5f);
    // The count of 2 includes the tween still in its delay; the one aimed at the other float is
    // untouched and goes on to reach 1.
    EXPECT_EQ(tw.kill(&value), 2);
    EXPECT_EQ(tw.active(), 1u);
    for (int i = 0; i < 20; ++i) tw.update(0.5f);
    EXPECT_EQ(value, 5.f);
    EXPECT_EQ(other, 1.f);
    EXPECT_THAT(log, ElementsAre("get", "set 5"));
    EXPECT_EQ(tw.kill(&value), 0);
}

TEST_F(TweenTimeline, KillWithCompleteJumpsToTheEndAndCallsBackInCreationOrder) {
    tweenValue(10.f, 1.f, "A").onComplete(note("done A"));
    tw.update(0.5f);
    log.clear();
    // Still in its delay: completing it writes the end value without ever reading the getter.
    tweenValue(20.f, 1.f, "B").delay(5.f).onComplete(note("done B"));
    EXPECT_EQ(tw.kill(&value, true), 2);
    // Each tween writes its end and calls back before the next one is handled, so the entries come
    // in pairs rather than as two writes followed by two callbacks.
    EXPECT_THAT(log, ElementsAre("setA 10", "done A", "setB 20", "done B"));
    tw.update(1.f);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(tw.active(), 0u);
}

TEST_F(TweenTimeline, OverlappingTweensBothWriteAndTheLaterOneWins) {
    tweenValue(10.f, 1.f, "A").ease(Ease::Linear);
    tweenValue(-10.f, 1.f, "B").ease(Ease::Linear);
    tw.update(0.5f);
    // B starts after A wrote, so it reads A's value (5) as its start.
    EXPECT_THAT(log, ElementsAre("getA", "setA 5", "getB", "setB -2.5"));
    EXPECT_EQ(value, -2.5f);
    log.clear();
    // Each tween moves from the start it stored, not from the current value: A goes 0 + 10 * 0.75
    // = 7.5, and B goes 5 - 15 * 0.75 = -6.25.
    tw.update(0.25f);
    EXPECT_THAT(log, ElementsAre("setA 7.5", "setB -6.25"));
    EXPECT_EQ(value, -6.25f);
}

TEST_F(TweenTimeline, TweenStartedByACallbackFirstMovesOnTheNextUpdate) {
    tweenValue(1.f, 0.5f, "A").ease(Ease::Linear).onComplete([this] {
        log.push_back("done A");
        // Created while an update is running, B counts as active at once but is neither read nor
        // moved in that pass. Its getter runs on the next update and finds the 1 that A left.
        tweenValue(0.f, 1.f, "B").ease(Ease::Linear).onComplete(note("done B"));
    });
    tw.update(0.5f);
    EXPECT_THAT(log, ElementsAre("getA", "setA 1", "done A"));
    EXPECT_EQ(tw.active(), 1u);
    log.clear();
    tw.update(0.5f);
    tw.update(0.5f);
    EXPECT_THAT(log, ElementsAre("getB", "setB 0.5", "setB 0", "done B"));
}

TEST_F(TweenTimeline, CallbackKillsLaterTweenBeforeItWritesThisUpdate) {
    float other = 0.f;
    tweenValue(1.f, 0.f, "A").onComplete([&] {
        log.push_back("done A");
        // The other tween comes later in the same pass, so the kill has to take effect
        // immediately, before the pass reaches it.
        EXPECT_EQ(tw.kill(&other), 1);
        EXPECT_EQ(tw.kill(&value), 0) << "A itself is already finished";
    });
    tw.to<float>(&other, [&] { return other; }, [&](float v) { log.push_back("set other"); other = v; }, 1.f, 1.f)
        .onComplete(note("done other"));
    tw.update(0.1f);
    tw.update(5.f);
    EXPECT_THAT(log, ElementsAre("getA", "setA 1", "done A"));
    EXPECT_EQ(tw.active(), 0u);
}

TEST_F(TweenTimeline, CallbackCompletesAnotherTweenWhichThenWritesNoMore) {
    float other = 0.f;
    tweenValue(1.f, 0.f, "A").onComplete([&] {
        log.push_back("done A");
        // Completion runs inside this call, so the other tween's write and callback are logged
        // before the outer update moves on. That update and the next must then pass it over.
        tw.kill(&other, true);
    });
    tw.to<float>(&other, [&] { return other; }, [&](float v) { log.push_back("set other " + number(v)); other = v; },
                 7.f, 1.f)
        .onComplete(note("done other"));
    tw.update(0.1f);
    tw.update(0.1f);
    EXPECT_THAT(log, ElementsAre("getA", "setA 1", "done A", "set other 7", "done other"));
}

TEST_F(TweenTimeline, SetterThatKillsItsOwnTweenEndsItWithoutCallback) {
    int writes = 0;
    tw.to<float>(
          &value, [&] { return value; },
          [&](float v) {
              value = v;
              // The kill arrives while this setter is still on the call stack. The second write is
              // the last one, and the tween must not go on to its callback.
              if (++writes == 2) tw.kill(&value);
          },
          1.f, 1.f)
        .onComplete(note("done"));
    for (int i = 0; i < 10; ++i) tw.update(0.2f);
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTimeline, CompletionThatKillsItsOwnTargetWithCompleteRunsOnce) {
    int completions = 0;
    tweenValue(1.f, 0.5f).onComplete([&] {
        ++completions;
        // The tween has to count as finished before its callback runs, otherwise this call would
        // complete it again and recurse without end.
        tw.kill(&value, true);
    });
    tw.update(1.f);
    EXPECT_EQ(tw.kill(&value, true), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTimeline, CompletionCallbackOfAKillMayStartANewTweenOfTheSameTarget) {
    tweenValue(1.f, 1.f, "A").onComplete([this] { tweenValue(5.f, 1.f, "B").ease(Ease::Linear); });
    EXPECT_EQ(tw.kill(&value, true), 1);
    EXPECT_EQ(tw.active(), 1u) << "the new tween survives the kill that ran the callback";
    tw.update(0.5f);
    // A was completed before any update, so there is no "getA". B starts from the 1 that A wrote,
    // and halfway to 5 is 3.
    EXPECT_THAT(log, ElementsAre("setA 1", "getB", "setB 3"));
}

TEST_F(TweenTimeline, ClearDropsEverythingSilentlyEvenFromInsideAnUpdate) {
    float other = 0.f;
    // The second tween has no duration and would finish in this same update, so its value staying
    // 0 shows that the clear reaches tweens the pass has yet to visit.
    tweenValue(1.f, 0.f, "A").onComplete([this] { tw.clear(); });
    tw.to<float>(&other, [&] { return other; }, [&](float v) { other = v; }, 1.f, 0.f)
        .onComplete(note("done other"));
    tw.update(0.1f);
    EXPECT_THAT(log, ElementsAre("getA", "setA 1"));
    EXPECT_EQ(other, 0.f);
    EXPECT_EQ(tw.active(), 0u);
    tweenValue(2.f, 0.f, "C");
    tw.update(0.1f);
    EXPECT_EQ(value, 2.f) << "the tweens still work after a clear";
}

TEST_F(TweenTimeline, HandleFollowsItsTweenAndIsHarmlessAfterwards) {
    TweenHandle handle = tweenValue(1.f, 1.f).ease(Ease::Linear);
    EXPECT_TRUE(handle.isActive());
    tw.update(1.f);
    EXPECT_FALSE(handle.isActive());
    // The tween is gone, so these calls must change nothing and the late callback must not be kept
    // or run.
    handle.ease(Ease::InBack).delay(3.f).onComplete(note("too late"));
    handle.kill(true);
    EXPECT_TRUE(log.back() == "set 1");

    TweenHandle other = tweenValue(9.f, 1.f).onComplete(note("done"));
    TweenHandle keep = tweenValue(9.f, 1.f);
    other.kill(true);  // only that tween, not every tween of the target
    EXPECT_TRUE(keep.isActive());
    EXPECT_EQ(log.back(), "done");
    EXPECT_FALSE(TweenHandle{}.isActive());
}

TEST_F(TweenTimeline, UpdateFromInsideACallbackDoesNothing) {
    // If the nested update ran, its 10 s would carry B to 3. As it is, B starts from A's 1 and
    // after 1 of its 2 s stands at 2.
    tweenValue(1.f, 1.f, "A").ease(Ease::Linear).onComplete([this] { tw.update(10.f); });
    tweenValue(3.f, 2.f, "B").ease(Ease::Linear);
    tw.update(1.f);
    EXPECT_THAT(log, ElementsAre("getA", "setA 1", "getB", "setB 2"));
}

TEST(TweenTypes, EachValueTypeMovesBetweenItsEnds) {
    Tweens tw;
    Vector2 v2{0, 0};
    Vector3 v3{1, 2, 3};
    Color color{0, 0, 0, 1};
    Quaternion rotation = euler(0, 0, 0);
    const Quaternion turned = euler(0, 90, 0);
    tw.to(&v2, [&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{4, -2}, 1.f).ease(Ease::Linear);
    tw.to(&v3, [&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3{3, 2, 1}, 1.f).ease(Ease::Linear);
    tw.to(&color, [&] { return color; }, [&](Color c) { color = c; }, Color{1, 0.5f, 0, 0}, 1.f).ease(Ease::Linear);
    tw.to(&rotation, [&] { return rotation; }, [&](Quaternion q) { rotation = q; }, turned, 1.f).ease(Ease::Linear);

    tw.update(0.5f);
    EXPECT_EQ(v2, (Vector2{2, -1}));
    EXPECT_EQ(v3, (Vector3{2, 2, 2}));
    EXPECT_EQ(color, (Color{0.5f, 0.25f, 0, 0.5f}));
    EXPECT_NEAR(eulerAngles(rotation).y, 45.f, 1e-3f);
    EXPECT_NEAR(glm::length(rotation), 1.f, 1e-6f);

    tw.update(0.5f);
    EXPECT_EQ(v2, (Vector2{4, -2}));
    EXPECT_EQ(color, (Color{1, 0.5f, 0, 0}));
    // The halfway rotation is compared with a tolerance, but the end is exact because the target
    // quaternion itself is written.
    EXPECT_EQ(rotation, turned);
}

TEST(TweenTypes, RotationTakesTheShorterArcAndOvershootsWithBack) {
    // -q is the same rotation as q: a tween from q to -turned must still turn 90 degrees, not 270.
    const Quaternion turned = euler(0, 90, 0);
    const Quaternion halfway = interpolate(euler(0, 0, 0), -turned, 0.5f);
    EXPECT_NEAR(eulerAngles(halfway).y, 45.f, 1e-3f);
    // t past 1 (OutBack) carries the rotation past its end.
    EXPECT_NEAR(eulerAngles(interpolate(euler(0, 0, 0), turned, 1.1f)).y, 99.f, 1e-2f);
    // Curves may also dip below 0, and then the value goes behind its start: 0 + 10 * -0.1 = -1.
    EXPECT_NEAR(interpolate(0.f, 10.f, -0.1f), -1.f, 1e-6f);
}

TEST(TweenService, OneGlobalInstance) {
    EXPECT_EQ(&tweens(), &tweens());
    // The instance is shared by the whole test program, so tweens left by earlier code would upset
    // the counts below.
    tweens().clear();
    float v = 0.f;
    tweens().to<float>(&v, [&] { return v; }, [&](float x) { v = x; }, 2.f, 0.f);
    EXPECT_EQ(tweens().active(), 1u);
    // Finishing here also matters for lifetime: the closures refer to a local, and the service
    // outlives this test.
    tweens().update(0.f);
    EXPECT_EQ(v, 2.f);
    EXPECT_EQ(tweens().active(), 0u);
}
