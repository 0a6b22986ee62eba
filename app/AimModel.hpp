// How a player's throw differs from the one they meant: the plan is a drag (where it starts, where it is
// released) and a power; the hand misses the release point by a little, the slider holds the power exactly.
// The level bot measures a level's difficulty as the share of a plan's tries that still win under this
// model, with the interval that share's sampling leaves open.
#pragma once

#include "app/BotThrow.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvik::app {

// The hand's spread on the screen the bot plays on. A pull is measured against the screen's size, so a
// bigger screen spreads the same miss over more pixels: sigma scales with each axis of the screen.
struct AimModel {
    float sigma = 20.f;  // pixels, on a 1080 x 1920 screen
    float screenWidth = kBotScreenWidth;
    float screenHeight = kBotScreenHeight;

    float sigmaX() const { return sigma * screenWidth / 1080.f; }
    float sigmaY() const { return sigma * screenHeight / 1920.f; }
};

// The throw a hand makes of `planned`: the release point (and so the pull) moved by Gaussian noise of the
// model's sigma on each axis, kept on the screen; the power as planned. Eighths of a pixel, so that a
// script says exactly what was played.
Throw noisyThrow(const Throw& planned, const AimModel& model, std::uint64_t& state);

// One try of a planned sequence: every throw noisy, the press frames as planned. The same seed gives
// the same try.
std::vector<TimedThrow> noisyTry(const std::vector<TimedThrow>& plan, const AimModel& model, std::uint64_t seed);

// The plan a script of the level bot's own form plays (see throwScript): StartGame and the power set by
// ChangePower, each throw a press, a move past the drag threshold, the pull and the release. The plan
// written back as a script is the same script. Nothing when the script is not of that form; `error` says
// where.
std::optional<std::vector<TimedThrow>> planOfScript(const Script& script, std::string& error);

// A binomial share with its Wilson score interval (95 % by default).
struct RateInterval {
    double rate = 0.0;
    double low = 0.0;
    double high = 0.0;
};
RateInterval wilsonInterval(int wins, int tries, double z = 1.96);

// The standard error of a measured rate, from the counts with two wins and two losses added (so that
// 0 of n or n of n still carries its noise).
double rateError(int wins, int tries);

// The throws a player who keeps trying the plan expects to make until a win: each try takes the plan's
// throws and wins with probability `rate`, so tries until a win are geometric with mean 1 / rate.
// Infinity when the plan never won.
double expectedThrows(int throwsPerTry, double rate);

}  // namespace Quorvik::app
