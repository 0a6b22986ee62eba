#include "app/DifficultyCurve.hpp"

#include <cmath>
#include <cstdio>

namespace Quorvik::app {
namespace {

std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f%%", share * 100.0);
    return text;
}

// Between neighbouring levels on a curve: a rise beyond the sampling noise of the two, or a cliff (a fall
// under kCliffRatio of the level before), marked on the later level and told as a problem. `value`,
// `noise` and `name` take a position on the curve; `shown` writes a value; `moreOften` says what a rise
// means ("scores more often than").
template <class Value, class Noise, class Name, class Shown>
void markSteps(CurveReport& curve, const std::vector<size_t>& on, Value value, Noise noise, Name name, Shown shown,
               const std::string& moreOften) {
    for (size_t k = 1; k < on.size(); ++k) {
        const double before = value(k - 1), now = value(k);
        if (now - before > kRiseSigmas * std::hypot(noise(k - 1), noise(k))) {
            curve.marks[on[k]] = CurveMark::Rise;
            curve.problems.push_back(name(k) + " " + moreOften + " " + name(k - 1) + " before it (" + shown(now) + " after " +
                                     shown(before) + ")");
        } else if (now < kCliffRatio * before) {
            curve.marks[on[k]] = CurveMark::Cliff;
            curve.problems.push_back(name(k) + " is a cliff after " + name(k - 1) + " (" + shown(now) + " after " + shown(before) + ")");
        }
    }
}

}  // namespace

const char* toString(CurveMark mark) {
    switch (mark) {
        case CurveMark::None: return "";
        case CurveMark::Rise: return "rise";
        case CurveMark::Cliff: return "cliff";
        case CurveMark::Flat: return "flat";
        case CurveMark::Off: return "-";
        case CurveMark::Low: return "low";
    }
    return "";
}

double shareError(const LevelReport& r) {
    if (r.scanned <= 0) return 0.0;
    const double n = static_cast<double>(r.scanned);
    // No throw scored: the share is below about one in `scanned`, not exactly nothing.
    const double p = r.scoring > 0 ? r.screenShare() : 1.0 / n;
    return std::sqrt(p * (1.0 - p) / n);
}

CurveReport assessCurve(const std::vector<LevelReport>& reports) {
    CurveReport curve;
    curve.marks.assign(reports.size(), CurveMark::None);
    // The levels on the curve, by their index in the reports.
    std::vector<size_t> on;
    for (size_t i = 0; i < reports.size(); ++i) {
        if (!reports[i].error.empty() || !reports[i].winnable) curve.marks[i] = CurveMark::Off;
        else on.push_back(i);
    }
    auto share = [&](size_t k) { return reports[on[k]].screenShare(); };
    auto name = [&](size_t k) { return reports[on[k]].level; };

    markSteps(curve, on, share, [&](size_t k) { return shareError(reports[on[k]]); }, name,
              [](double v) { return percent(v); }, "scores more often than");
    // Flat runs: windows of kFlatRun levels whose last does not fall enough below the first; windows that
    // overlap make one run, told once.
    const size_t run = static_cast<size_t>(kFlatRun);
    size_t runStart = 0, runEnd = 0;
    bool inRun = false;
    auto tell = [&] {
        if (!inRun) return;
        curve.problems.push_back("a flat run from " + name(runStart) + " to " + name(runEnd) + " (" + percent(share(runStart)) + " to " +
                                 percent(share(runEnd)) + ")");
        inRun = false;
    };
    for (size_t k = run - 1; k < on.size(); ++k) {
        const size_t first = k - (run - 1);
        const bool flat = share(k) > (1.0 - kFlatFall) * share(first);
        if (flat) {
            if (!inRun || first > runEnd) {
                tell();
                runStart = first;
                inRun = true;
            }
            runEnd = k;
            if (curve.marks[on[k]] == CurveMark::None) curve.marks[on[k]] = CurveMark::Flat;
        }
    }
    tell();

    if (on.size() < 2) {
        curve.summary = "curve: too few levels were won to draw one";
    } else if (curve.steady()) {
        curve.summary = "curve: falls steadily from " + percent(share(0)) + " (" + name(0) + ") to " + percent(share(on.size() - 1)) + " (" +
                        name(on.size() - 1) + ")";
    } else {
        curve.summary = "curve: " + std::to_string(curve.problems.size()) + (curve.problems.size() == 1 ? " break" : " breaks") + " between " +
                        percent(share(0)) + " (" + name(0) + ") and " + percent(share(on.size() - 1)) + " (" + name(on.size() - 1) + ")";
    }
    return curve;
}

CurveReport assessAimCurve(const std::vector<LevelReport>& reports) {
    CurveReport curve;
    curve.marks.assign(reports.size(), CurveMark::None);
    std::vector<size_t> on;
    for (size_t i = 0; i < reports.size(); ++i) {
        if (!reports[i].error.empty() || !reports[i].aimMeasured()) curve.marks[i] = CurveMark::Off;
        else on.push_back(i);
    }
    auto rate = [&](size_t k) { return reports[on[k]].aimRate().rate; };
    auto name = [&](size_t k) { return reports[on[k]].level; };
    auto noise = [&](size_t k) { return rateError(reports[on[k]].aimWins, reports[on[k]].aimTries); };
    // Whole percents, with a decimal under 10 % where a try or two makes the difference.
    auto percent = [](double share) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.*f%%", share > 0.0 && share < 0.1 ? 1 : 0, share * 100.0);
        return std::string(text);
    };
    if (on.empty()) {
        curve.summary = "model curve: no level was measured";
        return curve;
    }
    if (rate(0) < kFirstLevelAimRate) {
        curve.marks[on[0]] = CurveMark::Low;
        curve.problems.push_back(name(0) + " is won " + percent(rate(0)) + " of the time under the aim model, below the " +
                                 std::to_string(std::lround(kFirstLevelAimRate * 100.0)) + "% a first level needs");
    }
    markSteps(curve, on, rate, noise, name, percent, "is won more often than");
    const size_t last = on.size() - 1;
    if (last > 0 && rate(last) < kLastLevelAimRate) {
        if (curve.marks[on[last]] == CurveMark::None) curve.marks[on[last]] = CurveMark::Low;
        curve.problems.push_back(name(last) + " is won " + percent(rate(last)) + " of the time under the aim model, below the " +
                                 std::to_string(std::lround(kLastLevelAimRate * 100.0)) + "% the last level needs");
    }
    const std::string span = percent(rate(0)) + " (" + name(0) + ") and " + percent(rate(last)) + " (" + name(last) + ")";
    if (curve.steady())
        curve.summary = "model curve: falls smoothly between " + span;
    else
        curve.summary = "model curve: " + std::to_string(curve.problems.size()) + (curve.problems.size() == 1 ? " break" : " breaks") + " between " + span;
    return curve;
}

}  // namespace Quorvik::app
