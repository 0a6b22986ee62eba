// The entity framework against plain data, measured in the same run.
//
//   EventRoundTrip      create an event entity, add its event, run the group's one-frame removal
//                       (baseline: push the event into a std::vector and clear it)
//   FilterIteration     Inc<Position, Velocity> Exc<Frozen> over 10k entities, every other one frozen,
//                       reading the velocity and writing the position, once through the handle
//                       (e.get<T>()) and once through the filter (_filter.get<T>(e))
//                       (baseline: the 5k moving ones' structs in one std::vector, the same visits)
//
// The framework and its baseline run in turns inside one benchmark, each turn timed on its own, so
// that the machine's slow and fast moments fall on both; the ratio printed at the end is the median
// of the per-turn ratios. The filter's target is at most 2.
#include "engine/ecs/Ecs.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace engine::ecs;

namespace {
constexpr int kEntities = 10000;
constexpr float kDt = 1.f / 60.f;

struct Position {
    float x, y, z;
};
struct Velocity {
    float x, y, z;
};
struct Frozen {};
struct Hit {
    int amount;
    float force[3];
};

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

double median(std::vector<double> values) {
    if (values.empty()) return 0.;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Runs framework and baseline in turns; the benchmark's time is the framework's, the counters carry
// the baseline's time per turn and the median ratio.
template <class Framework, class Baseline>
void paired(benchmark::State& state, Framework&& framework, Baseline&& baseline, int itemsPerTurn) {
    std::vector<double> ratios;
    double baselineTotal = 0.;
    for (auto _ : state) {
        const auto a = Clock::now();
        framework();
        benchmark::ClobberMemory();
        const auto b = Clock::now();
        baseline();
        benchmark::ClobberMemory();
        const auto c = Clock::now();
        state.SetIterationTime(seconds(a, b));
        baselineTotal += seconds(b, c);
        if (seconds(b, c) > 0.) ratios.push_back(seconds(a, b) / seconds(b, c));
    }
    state.counters["baseline_ns"] =
        benchmark::Counter(baselineTotal * 1e9 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = median(ratios);
    state.SetItemsProcessed(state.iterations() * itemsPerTurn);
}

// --- event round trip ---------------------------------------------------------------------------

// One turn is a batch of round trips, long enough for the clock to resolve.
constexpr int kEventsPerTurn = 64;

void BM_EventRoundTrip(benchmark::State& state) {
    World world;
    SystemGroup group(world);
    group.oneFrame<Hit>();
    group.init();
    std::vector<Hit> events;
    events.reserve(1);
    int amount = 0;
    paired(
        state,
        [&] {
            for (int i = 0; i < kEventsPerTurn; ++i) {
                world.newEntity().get<Hit>().amount = ++amount;
                group.run();
            }
        },
        [&] {
            for (int i = 0; i < kEventsPerTurn; ++i) {
                events.push_back(Hit{++amount, {}});
                benchmark::DoNotOptimize(events.data());
                events.clear();
                benchmark::ClobberMemory();
            }
        },
        kEventsPerTurn);
}
BENCHMARK(BM_EventRoundTrip)->UseManualTime();

// --- filter iteration ---------------------------------------------------------------------------

class Mover final : public IRunSystem {
public:
    void run() override {
        for (Entity e : _moving.iterate()) {
            const Velocity& v = e.get<Velocity>();
            Position& p = e.get<Position>();
            p.x += v.x * kDt;
            p.y += v.y * kDt;
            p.z += v.z * kDt;
        }
    }
    Filter<Inc<Position, Velocity>, Exc<Frozen>> _moving{this};
};

// The same rule reading the components through the filter's pools.
class FastMover final : public IRunSystem {
public:
    void run() override {
        for (Entity e : _moving.iterate()) {
            const Velocity& v = _moving.get<Velocity>(e);
            Position& p = _moving.get<Position>(e);
            p.x += v.x * kDt;
            p.y += v.y * kDt;
            p.z += v.z * kDt;
        }
    }
    Filter<Inc<Position, Velocity>, Exc<Frozen>> _moving{this};
};

struct Body {
    Position position;
    Velocity velocity;
};

template <class System>
void BM_FilterIteration(benchmark::State& state) {
    World world;
    SystemGroup group(world);
    System& mover = group.add<System>();
    group.init();
    std::vector<Body> bodies;
    for (int i = 0; i < kEntities; ++i) {
        const Position p{float(i), 0.f, 0.f};
        const Velocity v{1.f, 2.f, float(i % 7)};
        const bool frozen = i % 2 != 0;
        Entity e = world.newEntity();
        e.get<Position>() = p;
        e.get<Velocity>() = v;
        if (frozen) e.get<Frozen>();
        else bodies.push_back(Body{p, v});  // a plain program keeps only the moving ones in its list
    }
    paired(
        state, [&] { mover.run(); },
        [&] {
            for (Body& b : bodies) {
                b.position.x += b.velocity.x * kDt;
                b.position.y += b.velocity.y * kDt;
                b.position.z += b.velocity.z * kDt;
            }
        },
        kEntities / 2);
    benchmark::DoNotOptimize(bodies.data());
}
BENCHMARK(BM_FilterIteration<Mover>)->Name("BM_FilterIteration_EntityGet")->UseManualTime();
BENCHMARK(BM_FilterIteration<FastMover>)->Name("BM_FilterIteration_FilterGet")->UseManualTime();

// Keeps each benchmark's ratio counter for the summary printed at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            if (auto it = run.counters.find("ratio"); it != run.counters.end())
                ratios_[run.run_name.function_name] = it->second.value;
        }
    }
    void print(const char* what, const std::string& name, double target) const {
        auto it = ratios_.find(name);
        if (it == ratios_.end()) return;
        if (target > 0.)
            std::printf("%-54s %6.2f  (target <= %.1f: %s)\n", what, it->second, target,
                        it->second <= target ? "met" : "NOT met");
        else
            std::printf("%-54s %6.2f\n", what, it->second);
    }

private:
    std::map<std::string, double> ratios_;
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio framework / plain baseline (median of the per-turn ratios):\n");
    reporter.print("event round trip / vector push+clear", "BM_EventRoundTrip", 0.);
    reporter.print("filter iteration, e.get<T>() / plain vector", "BM_FilterIteration_EntityGet", 0.);
    reporter.print("filter iteration, _filter.get<T>(e) / plain vector", "BM_FilterIteration_FilterGet", 2.);
    benchmark::Shutdown();
    return 0;
}
