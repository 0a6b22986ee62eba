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

// The seed of a plan's noisy try `k`: the bot's seed, the plan's salt (its place in the search) and the try.
std::uint64_t trySeed(std::uint64_t seed, std::uint64_t salt, int k) {
    return seed ^ (salt * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(k) * 0xBF58476D1CE4E5B9ull);
}
// The salt of the fresh tries a kept plan is measured on.
constexpr std::uint64_t kMeasureSalt = 1000003;

int countAtEnd(const Outcome& o) { return o.spoiled ? -1 : o.endCount; }

// A replay begun: started at once by `startVerify`, else `verify` asked when the verdict is wanted
// (no verifier: every win holds).
Verdict beginReplay(const Verifier& verify, const VerifierStart& startVerify, const std::vector<TimedThrow>& throws) {
    if (startVerify) return startVerify(throws);
    if (!verify) return [] { return std::optional<std::string>(); };
    return [&verify, throws] { return verify(throws); };
}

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
    s.aimRounds = 0;  // the plan is kept as found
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

Throw stretchedThrow(const Throw& t, float powerMin, float share, float margin, const DragBounds& bounds) {
    // A pull that is not down (or a power already at the slider's foot) has nothing to give.
    if (!(t.dy < 0.f) || !(t.power > powerMin) || !(share > 0.f)) return t;
    double grow = static_cast<double>(t.power) / powerMin;
    if (t.dx != 0.f) grow = std::min(grow, static_cast<double>(bounds.maxDx - margin) / std::abs(t.dx));
    grow = std::min(grow, static_cast<double>(bounds.minDy + margin) / t.dy);
    if (grow <= 1.0) return t;
    grow = std::pow(grow, std::min(share, 1.f));
    // A quarter step up keeps the grown pull inside the bounds.
    const float power = std::max(powerMin, std::ceil(static_cast<float>(t.power / grow) * 4.f) / 4.f);
    if (power >= t.power) return t;
    const float k = t.power / power;
    Throw out;
    out.dx = std::clamp(std::round(t.dx * k), -bounds.maxDx, bounds.maxDx);
    out.dy = std::clamp(std::round(t.dy * k), bounds.minDy, bounds.maxDy);
    out.power = power;
    return out;
}

LevelReport searchLevel(const LevelSearchInput& input, const SearchSettings& settings, const Evaluator& evaluate,
                        const Verifier& verify, const SearchProgress& progress, const VerifierStart& startVerify) {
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
    // ...and, for the search for the most forgiving plan, the wins one throw longer.
    std::vector<std::vector<TimedThrow>> longer;
    // The best few wins of one stage, replayed; the first that holds is the level's solution.
    // `meanwhile` (what the search plays next once a win holds, whichever it is) plays during the first
    // replay; when none holds, its plays are set aside.
    auto takeWin = [&](std::vector<Tried> list, const std::function<void()>& meanwhile = {}) {
        std::erase_if(list, [](const Tried& t) { return !t.outcome.ok || !t.outcome.win; });
        sortBest(list);
        const long playsBefore = report.plays;
        bool played = false;
        for (size_t i = 0; i < list.size() && i < kVerifyTries; ++i) {
            const Verdict verdict = beginReplay(verify, startVerify, list[i].throws);
            if (meanwhile && !played) {
                meanwhile();
                played = true;
            }
            const std::optional<std::string> failure = verdict();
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
        if (played) {
            longer.clear();
            report.plays = playsBefore;
        }
        return false;
    };
    // Every noisy try of a plan has its own seed, from the plan's place and the try's number.
    auto tries = [&](const std::vector<TimedThrow>& plan, int count, std::uint64_t salt) {
        std::vector<std::vector<TimedThrow>> out;
        for (int k = 0; k < count; ++k)
            out.push_back(noisyTry(plan, settings.aim, trySeed(settings.seed, salt, k)));
        return out;
    };
    auto wins = [](const std::vector<Tried>& list, size_t from, size_t count) {
        int n = 0;
        for (size_t i = from; i < from + count && i < list.size(); ++i) n += list[i].outcome.ok && list[i].outcome.win ? 1 : 0;
        return n;
    };
    // Where the winning tries of a plan released each throw, as an offset from the plan's release point
    // (nothing when no try won).
    auto centreOfWins = [](const std::vector<TimedThrow>& plan, const std::vector<Tried>& played, size_t from, size_t count) {
        std::vector<engine::Vector2> sum(plan.size(), engine::Vector2{0.f});
        int n = 0;
        for (size_t i = from; i < from + count && i < played.size(); ++i) {
            if (!played[i].outcome.ok || !played[i].outcome.win || played[i].throws.size() != plan.size()) continue;
            for (size_t j = 0; j < plan.size(); ++j)
                sum[j] += engine::Vector2{played[i].throws[j].aim.dx - plan[j].aim.dx, played[i].throws[j].aim.dy - plan[j].aim.dy};
            ++n;
        }
        if (n == 0) return std::vector<engine::Vector2>{};
        for (engine::Vector2& v : sum) v /= static_cast<float>(n);
        return sum;
    };
    // The plan with its release points moved by `scale` of the offsets (only throw `only`, or all when -1).
    auto moved = [](std::vector<TimedThrow> plan, const std::vector<engine::Vector2>& offsets, float scale, int only) {
        const DragBounds bounds;
        for (size_t j = 0; j < plan.size(); ++j) {
            if (only >= 0 && static_cast<size_t>(only) != j) continue;
            Throw& t = plan[j].aim;
            t.dx = std::clamp(std::round(t.dx + scale * offsets[j].x), -bounds.maxDx, bounds.maxDx);
            t.dy = std::clamp(std::round(t.dy + scale * offsets[j].y), bounds.minDy, bounds.maxDy);
        }
        return plan;
    };
    auto stretched = [&](std::vector<TimedThrow> plan, float share) {
        const float margin = 2.f * std::max(settings.aim.sigmaX(), settings.aim.sigmaY());
        for (TimedThrow& t : plan) t.aim = stretchedThrow(t.aim, input.powerMin, share, margin);
        return plan;
    };
    // The aim model over the winning plans: the most forgiving one found (see SearchSettings), then its
    // rate from fresh tries.
    auto measureAim = [&] {
        if (!report.winnable || settings.aimTries <= 0 || winners.empty()) return;
        report.aimSigma = settings.aim.sigma;
        if (report.solution.empty()) {  // won without a throw: nothing to miss
            report.plansTried = 1;
            report.aimWins = report.aimTries = 1;
            return;
        }
        const bool search = settings.aimRounds > 0;
        const size_t tryCount = static_cast<size_t>(settings.aimTries);
        std::vector<std::vector<TimedThrow>> plans = winners;
        if (search) {
            for (const auto& l : longer)
                if (std::find(plans.begin(), plans.end(), l) == plans.end()) plans.push_back(l);
            // The known plan joins them: the search then keeps it unless it finds a more forgiving one.
            // It has not been seen to win here, so it is also played as it is.
            const bool known = !input.knownPlan.empty() && std::find(plans.begin(), plans.end(), input.knownPlan) == plans.end();
            if (known) plans.push_back(input.knownPlan);
            // Every plan stretched all the way, or half way when the rounding of that loses its win
            // (plan i's two variants at 2i and 2i + 1); the known plan as it is comes last.
            std::vector<std::vector<TimedThrow>> variants;
            for (const auto& p : plans)
                for (float share : {1.f, 0.5f}) variants.push_back(stretched(p, share));
            if (known) variants.push_back(input.knownPlan);
            const std::vector<Tried> exact = play("aim: stretching plans", variants);
            auto won = [&](size_t v) { return exact[v].outcome.ok && exact[v].outcome.win; };
            for (size_t i = 0; i < plans.size(); ++i)
                for (size_t v = 0; v < 2; ++v)
                    if (won(2 * i + v)) {
                        plans[i] = exact[2 * i + v].throws;
                        break;
                    }
            const size_t knownAt = plans.size() - 1;
            if (known && !won(2 * knownAt) && !won(2 * knownAt + 1) && !won(variants.size() - 1)) {
                plans.pop_back();
                report.knownPlanProblem = "the shipped plan no longer wins as planned (write it again with --solutions)";
            }
            std::vector<std::vector<TimedThrow>> unique;
            for (auto& p : plans)
                if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(std::move(p));
            plans = std::move(unique);
        }
        struct Kept {
            std::vector<TimedThrow> plan;
            int wins = 0;
            int rounds = 0;
        };
        std::vector<Kept> kept;
        std::vector<Tried> screened;
        if (plans.size() > 1 || search) {
            std::vector<std::vector<TimedThrow>> all;
            for (size_t i = 0; i < plans.size(); ++i)
                for (auto& t : tries(plans[i], settings.aimTries, i + 1)) all.push_back(std::move(t));
            screened = play("aim: comparing plans", all);
        }
        for (size_t i = 0; i < plans.size(); ++i)
            kept.push_back({plans[i], screened.empty() ? 0 : wins(screened, i * tryCount, tryCount), 0});

        if (search) {
            // The best few (those that won any try) moved toward the centre of their winning tries.
            std::vector<size_t> order(kept.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return kept[a].wins > kept[b].wins; });
            for (size_t rank = 0; rank < order.size() && rank < static_cast<size_t>(std::max(0, settings.aimRefine)); ++rank) {
                Kept& k = kept[order[rank]];
                std::vector<engine::Vector2> offsets = centreOfWins(k.plan, screened, order[rank] * tryCount, tryCount);
                for (int round = 0; round < settings.aimRounds && !offsets.empty(); ++round) {
                    std::vector<std::vector<TimedThrow>> options;
                    auto offer = [&](std::vector<TimedThrow> p) {
                        if (p != k.plan && std::find(options.begin(), options.end(), p) == options.end()) options.push_back(std::move(p));
                    };
                    offer(moved(k.plan, offsets, 1.f, -1));
                    offer(moved(k.plan, offsets, 0.5f, -1));
                    // A sequence's throws also one at a time: a later throw's miss may matter less.
                    if (k.plan.size() > 1 && k.plan.size() <= 4)
                        for (size_t j = 0; j < k.plan.size(); ++j) offer(moved(k.plan, offsets, 1.f, static_cast<int>(j)));
                    if (options.empty()) break;
                    // The plan and every option on the same tries (the same misses), then each option without noise.
                    const std::uint64_t salt = 7001 + 131 * rank + static_cast<std::uint64_t>(round);
                    std::vector<std::vector<TimedThrow>> batch = tries(k.plan, settings.aimTries, salt);
                    for (const auto& o : options)
                        for (auto& t : tries(o, settings.aimTries, salt)) batch.push_back(std::move(t));
                    for (const auto& o : options) batch.push_back(o);
                    const std::vector<Tried> played = play("aim: moving plan " + std::to_string(rank + 1) + ", round " + std::to_string(round + 1), batch);
                    const size_t exactFrom = (options.size() + 1) * tryCount;
                    int bestWins = wins(played, 0, tryCount);
                    size_t best = 0;  // 0: the plan itself
                    for (size_t o = 0; o < options.size(); ++o) {
                        const Outcome& exact = played[exactFrom + o].outcome;
                        const int n = wins(played, (o + 1) * tryCount, tryCount);
                        if (exact.ok && exact.win && n > bestWins) {
                            bestWins = n;
                            best = o + 1;
                        }
                    }
                    k.wins = bestWins;
                    // A round that moved nothing ends the plan's search: its centre is as good as the tries tell.
                    if (best == 0) break;
                    k.plan = options[best - 1];
                    ++k.rounds;
                    offsets = centreOfWins(k.plan, played, best * tryCount, tryCount);
                }
            }
        }

        // The kept plans best first: the fewest throws a player needs on average (the most wins per throw
        // of the plan), the shorter plan on a tie. A longer plan that wins more often but not by as much
        // as it has throws more is the slower way to a win.
        std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
            const long lhs = static_cast<long>(a.wins) * static_cast<long>(b.plan.size());
            const long rhs = static_cast<long>(b.wins) * static_cast<long>(a.plan.size());
            return lhs != rhs ? lhs > rhs : a.plan.size() < b.plan.size();
        });
        // The plan kept must win in a fresh process as it does in a worker: the first of a few that does,
        // else the level's solution (replayed already). A plan's fresh tries play during its replay.
        const int measure = std::max(1, settings.aimMeasure);
        size_t chosen = kept.size();
        std::vector<Tried> fresh;
        for (size_t i = 0; i < kept.size() && i < kVerifyTries; ++i) {
            if (kept[i].plan == report.solution || (!verify && !startVerify)) {
                chosen = i;
                break;
            }
            const Verdict verdict = beginReplay(verify, startVerify, kept[i].plan);
            const long playsBefore = report.plays;
            std::vector<Tried> measured = play("aim: measuring", tries(kept[i].plan, measure, kMeasureSalt));
            if (!verdict()) {
                chosen = i;
                fresh = std::move(measured);
                break;
            }
            report.plays = playsBefore;
        }
        if (chosen == kept.size()) {
            report.plan = report.solution;
            report.planRounds = 0;
        } else {
            report.plan = kept[chosen].plan;
            report.planRounds = kept[chosen].rounds;
        }
        report.plansTried = static_cast<int>(plans.size());
        if (fresh.empty()) fresh = play("aim: measuring", tries(report.plan, measure, kMeasureSalt));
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
    // Every state of the beam followed by every candidate throw, after the cooldown and each margin.
    auto extend = [&](const std::vector<Tried>& states, const std::vector<Throw>& candidates) {
        std::vector<std::vector<TimedThrow>> next;
        for (const Tried& state : states)
            for (const Throw& c : candidates)
                for (double margin : settings.margins) {
                    std::vector<TimedThrow> throws = state.throws;
                    throws.push_back({c, nextPressFrame(throws.back().frame, input.cooldown, margin, level.timeScale)});
                    next.push_back(std::move(throws));
                }
        return next;
    };
    // After a win at `length` throws: the stage one throw longer from the best states that neither won
    // nor lost (a first throw that misses, when one throw won), for the plans the aim model compares.
    auto lookLonger = [&](std::vector<Tried> states, const std::vector<Throw>& candidates, int length) {
        if (settings.aimTries <= 0 || settings.aimRounds <= 0 || length + 1 > settings.maxThrows || candidates.empty()) return;
        std::erase_if(states, [](const Tried& t) { return !t.outcome.ok || t.outcome.win || t.outcome.lose || t.outcome.spoiled || t.throws.empty(); });
        sortBest(states);
        if (states.size() > static_cast<size_t>(std::max(1, settings.beam))) states.resize(static_cast<size_t>(std::max(1, settings.beam)));
        if (states.empty()) return;
        std::vector<Tried> tried = play(std::to_string(length + 1) + " throws, for the aim model", extend(states, candidates));
        std::erase_if(tried, [](const Tried& t) { return !t.outcome.ok || !t.outcome.win; });
        sortBest(tried);
        for (size_t i = 0; i < tried.size() && longer.size() < static_cast<size_t>(std::max(1, settings.aimPlans / 2)); ++i)
            longer.push_back(tried[i].throws);
    };
    // The candidate further throws: the best scoring single throws, as different as they come.
    auto candidatesOf = [&](std::vector<Tried> singles) {
        std::erase_if(singles, [](const Tried& t) { return !t.outcome.ok || !t.outcome.scored() || t.throws.size() != 1; });
        sortBest(singles);
        std::vector<Throw> ranked;
        for (const Tried& t : singles) ranked.push_back(t.throws.front().aim);
        return pickCandidates(ranked, static_cast<size_t>(settings.candidates));
    };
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
    if (takeWin(pool, [&] { lookLonger(pool, candidatesOf(pool), 1); })) return done();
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
    if (takeWin(refined, [&] {
            std::vector<Tried> all = pool;
            all.insert(all.end(), refined.begin(), refined.end());
            lookLonger(all, candidatesOf(all), 1);
        }))
        return done();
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
        std::vector<Tried> tried = play(std::to_string(length) + " throws", extend(beam, candidates));
        if (takeWin(tried, [&] { lookLonger(tried, candidates, length); })) return done();
        std::erase_if(tried, [](const Tried& t) { return !t.outcome.ok || t.outcome.lose || t.outcome.spoiled; });
        sortBest(tried);
        if (tried.size() > static_cast<size_t>(std::max(1, settings.beam))) tried.resize(static_cast<size_t>(std::max(1, settings.beam)));
        beam = std::move(tried);
    }
    if (report.note.empty()) report.note = "no sequence of up to " + std::to_string(settings.maxThrows) + " throws won";
    return done();
}

LevelReport measurePlan(const std::string& level, const std::vector<TimedThrow>& plan, const SearchSettings& settings,
                        const Evaluator& evaluate, const Verifier& verify, const SearchProgress& progress,
                        const VerifierStart& startVerify) {
    const auto started = std::chrono::steady_clock::now();
    LevelReport report;
    report.level = level;
    report.stored = true;
    report.solution = report.plan = plan;
    report.fewestThrows = static_cast<int>(plan.size());
    const int measure = settings.aimTries > 0 ? std::max(1, settings.aimMeasure) : 0;
    // The plan as planned first, then its noisy tries.
    std::vector<Attempt> attempts{{level, plan, settings.settleSeconds}};
    for (int k = 0; k < measure; ++k) attempts.push_back({level, noisyTry(plan, settings.aim, trySeed(settings.seed, kMeasureSalt, k)), settings.settleSeconds});
    // The replay runs alongside the plays.
    const bool replays = verify || startVerify;
    const Verdict verdict = replays ? beginReplay(verify, startVerify, plan) : Verdict();
    if (progress) progress("measuring the plan", 0, attempts.size());
    std::vector<Outcome> outcomes = evaluate(attempts);
    outcomes.resize(attempts.size());
    if (progress) progress("measuring the plan", attempts.size(), attempts.size());
    report.plays = static_cast<long>(attempts.size());
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Outcome& exact = outcomes.front();
    // Asked for even when the level cannot be played: no replay is left running.
    const std::optional<std::string> failure = replays ? verdict() : std::nullopt;
    if (!exact.ok) {
        report.error = exact.error.empty() ? "the level could not be played" : exact.error;
        return report;
    }
    report.kind = exact.kind;
    report.goal = exact.goal;
    report.winnable = exact.win;
    if (replays) {
        report.winnable = !failure;
        if (failure) report.note = "the stored plan does not win played as planned: " + *failure;
        // The bot's own play ends an attempt once nothing more looks able to count; a plan that wins
        // later than that is under-counted in its tries too.
        else if (!exact.win) report.note = "the bot's play of the plan ends before its win: its tries may count too few wins";
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    } else if (!exact.win) {
        report.note = "the stored plan does not win played as planned";
    }
    if (measure > 0) {
        report.plansTried = 1;
        report.aimSigma = settings.aim.sigma;
        report.aimTries = measure;
        for (size_t i = 1; i < outcomes.size(); ++i) report.aimWins += outcomes[i].ok && outcomes[i].win ? 1 : 0;
    }
    return report;
}

}  // namespace Quorvik::app
