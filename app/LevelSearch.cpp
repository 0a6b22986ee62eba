#include "app/LevelSearch.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Quorvik::app {
namespace {

// The first throw's press: the frame after StartGame.
constexpr long kFirstPress = kBotStartFrame + 1;
// How many winning sequences of one length are replayed before the search moves on.
constexpr size_t kVerifyTries = 4;
// The share's throws are drawn in batches of this many times the samples wanted (doubling each round)
// until enough of them reach the level.
constexpr int kSampleFactor = 8;
constexpr int kSampleRounds = 6;

struct Tried {
    std::vector<TimedThrow> throws;
    Outcome outcome;
};

int countAtEnd(const Outcome& o) { return o.spoiled ? -1 : o.endCount; }

void sortBest(std::vector<Tried>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Tried& a, const Tried& b) { return betterOutcome(a.outcome, b.outcome); });
}

}  // namespace

SearchSettings SearchSettings::coarse() {
    SearchSettings s;
    s.samples = 96;
    s.candidates = 6;
    s.aimed = 6;
    s.refine = 8;
    s.refineAround = 3;
    s.maxThrows = 6;
    s.beam = 2;
    s.margins = {0.3, 1.2};
    // A glance at the model, enough to show its columns: the curve it draws is within a wide noise.
    s.aimPlans = 2;
    s.aimTries = 4;
    s.aimMeasure = 8;
    return s;
}

std::vector<Throw> pickCandidates(const std::vector<Throw>& ranked, size_t count) {
    // Two throws are alike when their launches differ by less than a tenth of the faster one.
    auto alike = [](const Throw& a, const Throw& b) {
        const engine::Vector3 va = launchVelocity(a), vb = launchVelocity(b);
        return glm::length(va - vb) < 0.1f * std::max(glm::length(va), glm::length(vb));
    };
    std::vector<Throw> out;
    for (const Throw& t : ranked) {
        if (out.size() >= count) return out;
        if (std::none_of(out.begin(), out.end(), [&](const Throw& c) { return alike(c, t); })) out.push_back(t);
    }
    for (const Throw& t : ranked) {
        if (out.size() >= count) break;
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    return out;
}

bool betterOutcome(const Outcome& a, const Outcome& b) {
    if (a.ok != b.ok) return a.ok;
    if (a.win != b.win) return a.win;
    if (a.win) return a.winTime < b.winTime;
    if (a.lose != b.lose) return !a.lose;
    if (countAtEnd(a) != countAtEnd(b)) return countAtEnd(a) > countAtEnd(b);
    const int lostA = a.gone, lostB = b.gone;
    if (lostA != lostB) return lostA < lostB;
    return a.maxCount > b.maxCount;
}

long nextPressFrame(long previous, double cooldownSeconds, double marginSeconds, float timeScale) {
    const double secondsPerFrame = (timeScale > 0.f ? timeScale : 1.f) / 60.0;
    // A whole number of frames stays whole despite the rounding of the division.
    return releaseFrame(previous) + static_cast<long>(std::ceil((cooldownSeconds + marginSeconds) / secondsPerFrame - 1e-9)) + 1;
}

LevelReport searchLevel(const LevelSearchInput& input, const SearchSettings& settings, const Evaluator& evaluate,
                        const Verifier& verify, const SearchProgress& progress) {
    const auto started = std::chrono::steady_clock::now();
    LevelReport report;
    report.level = input.level;
    auto play = [&](const std::string& stage, const std::vector<std::vector<TimedThrow>>& sequences, bool survey = false) {
        if (progress) progress(stage, 0, sequences.size());
        std::vector<Attempt> attempts;
        for (const auto& throws : sequences) {
            Attempt a{input.level, throws, settings.settleSeconds};
            a.survey = survey;
            attempts.push_back(a);
        }
        std::vector<Outcome> outcomes = evaluate(attempts);
        outcomes.resize(attempts.size());
        report.plays += static_cast<long>(attempts.size());
        std::vector<Tried> tried;
        for (size_t i = 0; i < sequences.size(); ++i) tried.push_back({sequences[i], outcomes[i]});
        if (progress) progress(stage, sequences.size(), sequences.size());
        return tried;
    };
    // The winning plans the aim model compares: the level's solution first, then the other wins of its
    // stage, best first.
    std::vector<std::vector<TimedThrow>> winners;
    // The best few wins of one stage, replayed; the first that holds is the level's solution.
    auto takeWin = [&](std::vector<Tried> list) {
        std::erase_if(list, [](const Tried& t) { return !t.outcome.ok || !t.outcome.win; });
        sortBest(list);
        for (size_t i = 0; i < list.size() && i < kVerifyTries; ++i) {
            const std::optional<std::string> failure = verify ? verify(list[i].throws) : std::nullopt;
            if (!failure) {
                report.winnable = true;
                report.fewestThrows = static_cast<int>(list[i].throws.size());
                report.solution = list[i].throws;
                winners.push_back(list[i].throws);
                for (size_t j = 0; j < list.size() && winners.size() < static_cast<size_t>(std::max(1, settings.aimPlans)); ++j)
                    if (j != i && std::find(winners.begin(), winners.end(), list[j].throws) == winners.end()) winners.push_back(list[j].throws);
                return true;
            }
            report.note = *failure;
        }
        return false;
    };
    // Every noisy try of a plan has its own seed, from the plan's place and the try's number.
    auto tries = [&](const std::vector<TimedThrow>& plan, int count, std::uint64_t salt) {
        std::vector<std::vector<TimedThrow>> out;
        for (int k = 0; k < count; ++k)
            out.push_back(noisyTry(plan, settings.aim, settings.seed ^ (salt * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(k) * 0xBF58476D1CE4E5B9ull)));
        return out;
    };
    auto wins = [](const std::vector<Tried>& list, size_t from, size_t count) {
        int n = 0;
        for (size_t i = from; i < from + count && i < list.size(); ++i) n += list[i].outcome.ok && list[i].outcome.win ? 1 : 0;
        return n;
    };
    // The aim model over the winning plans: the one that wins most often under a noisy hand (the
    // solution on a tie), then its rate from fresh tries.
    auto measureAim = [&] {
        if (!report.winnable || settings.aimTries <= 0 || winners.empty()) return;
        report.aimSigma = settings.aim.sigma;
        if (report.solution.empty()) {  // won without a throw: nothing to miss
            report.plansTried = 1;
            report.aimWins = report.aimTries = 1;
            return;
        }
        size_t best = 0;
        if (winners.size() > 1) {
            std::vector<std::vector<TimedThrow>> all;
            for (size_t i = 0; i < winners.size(); ++i)
                for (auto& t : tries(winners[i], settings.aimTries, i + 1)) all.push_back(std::move(t));
            const std::vector<Tried> played = play("aim: comparing plans", all);
            int bestWins = -1;
            for (size_t i = 0; i < winners.size(); ++i) {
                const int n = wins(played, i * static_cast<size_t>(settings.aimTries), static_cast<size_t>(settings.aimTries));
                if (n > bestWins) {
                    bestWins = n;
                    best = i;
                }
            }
        }
        report.plan = winners[best];
        report.plansTried = static_cast<int>(winners.size());
        const int measure = std::max(1, settings.aimMeasure);
        const std::vector<Tried> fresh = play("aim: measuring", tries(report.plan, measure, 1000003));
        report.aimTries = measure;
        report.aimWins = wins(fresh, 0, fresh.size());
    };
    auto done = [&] {
        measureAim();
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return report;
    };

    // What the level is: its kind, goal and time scale, from a play without throws.
    const std::vector<Tried> probe = play("loading", {{}}, true);
    const Outcome& level = probe.front().outcome;
    if (!level.ok) {
        report.error = level.error.empty() ? "the level could not be played" : level.error;
        return done();
    }
    report.kind = level.kind;
    report.goal = level.goal;
    if (level.win && takeWin(probe)) return done();

    // The share: single throws spread over the whole screen and slider. Only those whose flight passes
    // near a collider of the level are played; the others cannot score and are only counted.
    const auto reaches = [&](const Throw& t) {
        return level.reach.empty() || pathReaches(level.spawn, launchVelocity(t), level.reach, level.ballDrag);
    };
    std::vector<std::vector<TimedThrow>> singles;
    const size_t wanted = static_cast<size_t>(std::max(1, settings.samples));
    for (int round = 0; singles.size() < wanted && round < kSampleRounds; ++round) {
        const int batch = settings.samples * (kSampleFactor << round);
        for (const Throw& t : sampleThrows(batch, settings.seed + 7919 * static_cast<std::uint64_t>(round), input.powerMin, input.powerMax)) {
            if (singles.size() >= wanted) break;
            ++report.scanned;
            if (reaches(t)) singles.push_back({{t, kFirstPress}});
        }
    }
    std::vector<Tried> pool = play("sampling", singles);
    std::string firstError;
    for (const Tried& t : pool) {
        if (!t.outcome.ok && firstError.empty()) firstError = t.outcome.error;
        if (t.outcome.ok) ++report.samples;
        if (t.outcome.ok && t.outcome.scored()) ++report.scoring;
    }
    // Throws that failed to play are left out of the count of the ones scanned too.
    report.scanned -= static_cast<long>(pool.size()) - report.samples;
    if (report.samples == 0) {
        report.error = firstError.empty() ? "no throw could be played" : firstError;
        return done();
    }
    if (takeWin(pool)) return done();
    std::erase_if(pool, [](const Tried& t) { return !t.outcome.ok || !t.outcome.scored(); });

    // Aimed throws: at the top of every chair, slope and chain target, a little short, long and aside,
    // and near the best of the random ones.
    sortBest(pool);
    std::vector<std::vector<TimedThrow>> more;
    for (size_t i = 0; i < level.aims.size(); ++i)
        for (const Throw& t : aimedThrows(level.spawn, level.aims[i], settings.aimed, settings.aimSpread, settings.seed + 1000 + i,
                                          input.powerMin, input.powerMax))
            more.push_back({{t, kFirstPress}});
    const size_t around = std::min(pool.size(), static_cast<size_t>(settings.refineAround));
    for (size_t i = 0; i < around; ++i)
        for (const Throw& t : jitterThrows(pool[i].throws.front().aim, settings.refine, settings.refineSpread, settings.seed + 100 + i,
                                           input.powerMin, input.powerMax))
            more.push_back({{t, kFirstPress}});
    // Nothing to aim at and nothing scored: the screen once more, twice as densely.
    if (more.empty())
        for (const Throw& t : sampleThrows(settings.samples * 2 * kSampleFactor, settings.seed + 1, input.powerMin, input.powerMax))
            if (more.size() < wanted * 2 && reaches(t)) more.push_back({{t, kFirstPress}});
    std::vector<Tried> refined = play("aiming", more);
    if (takeWin(refined)) return done();
    for (Tried& t : refined)
        if (t.outcome.ok && t.outcome.scored()) pool.push_back(std::move(t));
    sortBest(pool);
    if (pool.empty()) {
        report.note = "no throw scored";
        return done();
    }

    // Sequences: from the best first throws, add one of the best single throws at a time, after the
    // cooldown and a margin, keeping the best few at each length.
    std::vector<Throw> ranked;
    for (const Tried& t : pool) ranked.push_back(t.throws.front().aim);
    const std::vector<Throw> candidates = pickCandidates(ranked, static_cast<size_t>(settings.candidates));
    // The first throws kept are as different as the candidates are.
    std::vector<Tried> beam;
    for (const Throw& first : pickCandidates(ranked, static_cast<size_t>(std::max(1, settings.beam))))
        for (const Tried& t : pool)
            if (t.throws.front().aim == first) {
                beam.push_back(t);
                break;
            }
    for (int length = 2; length <= settings.maxThrows && !beam.empty(); ++length) {
        std::vector<std::vector<TimedThrow>> next;
        for (const Tried& state : beam)
            for (const Throw& c : candidates)
                for (double margin : settings.margins) {
                    std::vector<TimedThrow> throws = state.throws;
                    throws.push_back({c, nextPressFrame(throws.back().frame, input.cooldown, margin, level.timeScale)});
                    next.push_back(std::move(throws));
                }
        std::vector<Tried> tried = play(std::to_string(length) + " throws", next);
        if (takeWin(tried)) return done();
        std::erase_if(tried, [](const Tried& t) { return !t.outcome.ok || t.outcome.lose || t.outcome.spoiled; });
        sortBest(tried);
        if (tried.size() > static_cast<size_t>(std::max(1, settings.beam))) tried.resize(static_cast<size_t>(std::max(1, settings.beam)));
        beam = std::move(tried);
    }
    if (report.note.empty()) report.note = "no sequence of up to " + std::to_string(settings.maxThrows) + " throws won";
    return done();
}

}  // namespace Quorvik::app
