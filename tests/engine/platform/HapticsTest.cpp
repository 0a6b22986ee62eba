// Haptics on the desktop: every request is counted and kept, and an impact never fails, whether SDL was
// started, shut down under it, or has no controller. Each case runs in a child process of its own, so
// that "SDL was never started" really holds.
#include "engine/platform/DesktopHaptics.hpp"
#include "engine/platform/Platform.hpp"

#include "PlatformTestSupport.hpp"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

using platform_test::ChildResult;
using platform_test::runInChild;

namespace {

// The game controllers SDL sees (only meaningful while its game-controller subsystem runs).
int attachedControllers() {
    int count = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) count += SDL_IsGameController(i) ? 1 : 0;
    return count;
}

// Runs `body` in a child that starts without SDL; the child reports "key=value" lines.
ChildResult inFreshProcess(const std::function<std::string()>& body) {
    return runInChild([&](int fd) {
        if (SDL_WasInit(SDL_INIT_EVERYTHING) != 0) return 3;
        platform_test::writeAll(fd, body());
        return 0;
    });
}

std::string line(const std::string& key, long value) { return key + "=" + std::to_string(value) + "\n"; }

}  // namespace

TEST(Haptics, CountsEveryRequestAndKeepsTheLast) {
    struct Case {
        engine::HapticImpact kind;
        engine::HapticOptions options;
    };
    const Case cases[] = {
        {engine::HapticImpact::Light, {}},
        {engine::HapticImpact::Heavy, {.fallbackToVibration = true}},
        {engine::HapticImpact::Medium, {.rumbleControllers = false}},
        {engine::HapticImpact::Light, {.controllerId = 12345}},
    };
    const ChildResult result = inFreshProcess([&] {
        std::ostringstream out;
        {
            engine::DesktopHaptics haptics;
            out << line("before", haptics.requestCount()) << line("hasLast", haptics.lastRequest().has_value());
            int i = 0;
            for (const Case& c : cases) {
                haptics.impact(c.kind, c.options);
                const auto last = haptics.lastRequest();
                out << line("count" + std::to_string(i), haptics.requestCount());
                out << line("same" + std::to_string(i), last && last->kind == c.kind && last->options == c.options);
                // No controller that exists is rumbled beyond those attached; none at all when switched off
                // or when the chosen one is not there.
                const int expectedAtMost = c.options.rumbleControllers && c.options.controllerId == -1 ? attachedControllers() : 0;
                out << line("reachedOk" + std::to_string(i), last && last->devicesReached >= 0 &&
                                                                 last->devicesReached <= expectedAtMost);
                ++i;
            }
        }
        // The haptics let go of the subsystem they started.
        out << line("leftRunning", SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0);
        return out.str();
    });
    ASSERT_EQ(result.exitCode, 0) << result.report;
    std::string expected = line("before", 0) + line("hasLast", 0);
    for (int i = 0; i < 4; ++i)
        expected += line("count" + std::to_string(i), i + 1) + line("same" + std::to_string(i), 1) +
                    line("reachedOk" + std::to_string(i), 1);
    expected += line("leftRunning", 0);
    EXPECT_EQ(result.report, expected);
}

TEST(Haptics, WithoutControllersAnImpactReachesNothingAndStillCounts) {
    const ChildResult result = inFreshProcess([] {
        engine::DesktopHaptics haptics;
        haptics.impact(engine::HapticImpact::Light);
        std::ostringstream out;
        out << line("started", haptics.controllersAvailable());
        if (attachedControllers() == 0) out << line("reached", haptics.lastRequest()->devicesReached);
        else out << line("reached", 0);  // a machine with a controller plugged in: nothing to check here
        out << line("count", haptics.requestCount());
        return out.str();
    });
    ASSERT_EQ(result.exitCode, 0) << result.report;
    EXPECT_EQ(result.report, line("started", 1) + line("reached", 0) + line("count", 1));
}

TEST(Haptics, SwitchedOffRumbleDoesNotStartSdl) {
    const ChildResult result = inFreshProcess([] {
        engine::DesktopHaptics haptics;
        haptics.impact(engine::HapticImpact::Heavy, {.rumbleControllers = false});
        return line("sdl", SDL_WasInit(SDL_INIT_EVERYTHING) != 0) + line("count", haptics.requestCount());
    });
    ASSERT_EQ(result.exitCode, 0) << result.report;
    EXPECT_EQ(result.report, line("sdl", 0) + line("count", 1));
}

TEST(Haptics, KeepsTheGamesOwnSdlRunning) {
    // The app started the subsystem itself: the haptics share it and must not stop it when they go.
    const ChildResult result = inFreshProcess([] {
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) return std::string("init failed: ") + SDL_GetError() + "\n";
        {
            engine::DesktopHaptics haptics;
            haptics.impact(engine::HapticImpact::Light);
            haptics.impact(engine::HapticImpact::Medium);
        }
        std::string out = line("stillRunning", SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0);
        SDL_Quit();
        return out;
    });
    ASSERT_EQ(result.exitCode, 0) << result.report;
    EXPECT_EQ(result.report, line("stillRunning", 1));
}

TEST(Haptics, SurvivesSdlBeingShutDownUnderIt) {
    // SDL_Quit elsewhere closes every controller the haptics had opened; later impacts and the
    // haptics' own end must not touch them.
    const ChildResult result = inFreshProcess([] {
        std::string out;
        {
            engine::DesktopHaptics haptics;
            haptics.impact(engine::HapticImpact::Light);
            SDL_Quit();
            haptics.impact(engine::HapticImpact::Light);
            out = line("count", haptics.requestCount());
        }
        SDL_Quit();
        return out;
    });
    EXPECT_EQ(result.signal, 0);
    ASSERT_EQ(result.exitCode, 0) << result.report;
    EXPECT_EQ(result.report, line("count", 2));
}

TEST(Haptics, TheGamesHapticsCountTheirRequests) {
    engine::Haptics& haptics = engine::haptics();
    EXPECT_EQ(&haptics, &engine::haptics());
    const int before = haptics.requestCount();
    haptics.impact(engine::HapticImpact::Light, {.rumbleControllers = false});
    EXPECT_EQ(haptics.requestCount(), before + 1);
    EXPECT_EQ(haptics.lastRequest(),
              (engine::HapticRequest{engine::HapticImpact::Light, {.rumbleControllers = false}, 0}));
}

TEST(Haptics, ALightImpactIsAShortWeakTap) {
    const engine::Rumble light = engine::rumbleFor(engine::HapticImpact::Light);
    const engine::Rumble medium = engine::rumbleFor(engine::HapticImpact::Medium);
    const engine::Rumble heavy = engine::rumbleFor(engine::HapticImpact::Heavy);
    EXPECT_EQ(light.durationMs, 40u);
    EXPECT_LT(light.lowFrequency, 0x4000);  // under a quarter of the motor's strength
    EXPECT_LT(light.highFrequency, 0x4000);
    // Each kind is felt more than the one before, never shorter.
    EXPECT_LT(light.lowFrequency, medium.lowFrequency);
    EXPECT_LT(medium.lowFrequency, heavy.lowFrequency);
    EXPECT_LT(light.highFrequency, medium.highFrequency);
    EXPECT_LT(medium.highFrequency, heavy.highFrequency);
    EXPECT_LE(light.durationMs, medium.durationMs);
    EXPECT_LE(medium.durationMs, heavy.durationMs);
}
