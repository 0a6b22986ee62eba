// The cost of one stored-settings write on the real file store, as the game pays it (one set call, its
// own transaction, nothing batched), against baselines measured in the same run: the same write on an
// in-memory SQLite store, and a write into a std::unordered_map. Target: p99 of a write <= 1 ms.
// Writes back to back are the hard case: the log then fills faster than the store's thread can copy it,
// and once in ~4000 pages the write that fills it copies it itself (a few ms). The paced run shows a
// game's pattern of writes.
#include "engine/platform/Log.hpp"
#include "engine/platform/Settings.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWrites = 2000;
constexpr int kKeys = 64;  // a game's worth of settings, each overwritten many times
constexpr double kTargetP99Ms = 1.0;

fs::path scratchDir() { return fs::path(QUORVIK_BENCH_SCRATCH) / "settings-bench-data"; }

const std::vector<std::string>& keys() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kKeys; ++i) out.push_back("Settings.Key" + std::to_string(i));
        return out;
    }();
    return all;
}

struct Latencies {
    std::vector<double> micros;
    double percentile(double p) const {
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(std::max(1.0, p * static_cast<double>(sorted.size()) + 0.999999));
        return sorted[std::min(rank, sorted.size()) - 1];
    }
};

template <typename Write>
void timeOne(Latencies& into, Write write) {
    const auto start = Clock::now();
    write();
    into.micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
}

std::size_t countOver1ms(const Latencies& latencies) {
    return static_cast<std::size_t>(std::count_if(latencies.micros.begin(), latencies.micros.end(),
                                                  [](double us) { return us > 1000.0; }));
}

struct Summary {
    double fileP50 = 0, fileP99 = 0, fileMax = 0, memoryP99 = 0, mapP99 = 0;
    std::size_t fileOver1ms = 0, writes = 0;
    bool measured = false;
};
Summary summary;

struct PacedSummary {
    double p99 = 0, max = 0;
    std::size_t over1ms = 0, writes = 0;
    bool measured = false;
};
PacedSummary paced;

// One write of each kind in turn, so all three see the same moments of machine noise.
void BM_WriteLatencyP99(benchmark::State& state) {
    fs::remove_all(scratchDir());
    engine::SettingsStore file(scratchDir());
    if (!file.file()) {
        state.SkipWithError("the settings file could not be opened in the scratch folder");
        return;
    }
    engine::SettingsStore memory;
    std::unordered_map<std::string, engine::SettingValue> map;
    Latencies fileTimes, memoryTimes, mapTimes;
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string& key = keys()[static_cast<std::size_t>(i % kKeys)];
            if (i % 2 == 0) {
                timeOne(fileTimes, [&] { file.setInt(key, i); });
                timeOne(memoryTimes, [&] { memory.setInt(key, i); });
                timeOne(mapTimes, [&] { map[key] = i; });
            } else {
                const float value = static_cast<float>(i) * 0.25f;
                timeOne(fileTimes, [&] { file.setFloat(key, value); });
                timeOne(memoryTimes, [&] { memory.setFloat(key, value); });
                timeOne(mapTimes, [&] { map[key] = value; });
            }
        }
        benchmark::DoNotOptimize(map.size());
    }
    summary = {fileTimes.percentile(0.50), fileTimes.percentile(0.99), fileTimes.percentile(1.0),
               memoryTimes.percentile(0.99), mapTimes.percentile(0.99), countOver1ms(fileTimes),
               fileTimes.micros.size(), true};
    state.counters["file_p50_us"] = summary.fileP50;
    state.counters["file_p99_us"] = summary.fileP99;
    state.counters["file_max_us"] = summary.fileMax;
    state.counters["file_over_1ms"] = static_cast<double>(summary.fileOver1ms);
    state.counters["memory_p99_us"] = summary.memoryP99;
    state.counters["map_p99_us"] = summary.mapP99;
    state.counters["file_vs_memory_p99"] = summary.fileP99 / summary.memoryP99;
    state.counters["meets_1ms_p99"] = summary.fileP99 <= kTargetP99Ms * 1000.0 ? 1 : 0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWrites);
}
BENCHMARK(BM_WriteLatencyP99)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same writes with a short pause after each, as a game writes (a few a frame at most): the log is
// copied into the file on the store's own thread in the pauses, so no write pays for a copy.
void BM_WriteLatencyPaced(benchmark::State& state) {
    fs::remove_all(scratchDir());
    engine::SettingsStore file(scratchDir());
    Latencies times;
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string& key = keys()[static_cast<std::size_t>(i % kKeys)];
            if (i % 2 == 0) timeOne(times, [&] { file.setInt(key, i); });
            else timeOne(times, [&] { file.setFloat(key, static_cast<float>(i) * 0.25f); });
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    paced = {times.percentile(0.99), times.percentile(1.0), countOver1ms(times), times.micros.size(), true};
    state.counters["file_p99_us"] = paced.p99;
    state.counters["file_max_us"] = paced.max;
    state.counters["file_over_1ms"] = static_cast<double>(paced.over1ms);
}
BENCHMARK(BM_WriteLatencyPaced)->Iterations(3)->Unit(benchmark::kMillisecond);

// Mean cost of one set and one get, by the usual benchmark loop.
void BM_SetIntFile(benchmark::State& state) {
    fs::remove_all(scratchDir());
    engine::SettingsStore store(scratchDir());
    int i = 0;
    for (auto _ : state) {
        store.setInt(keys()[static_cast<std::size_t>(i % kKeys)], i);
        ++i;
    }
}
BENCHMARK(BM_SetIntFile)->Unit(benchmark::kMicrosecond);

void BM_SetIntMemory(benchmark::State& state) {
    engine::SettingsStore store;
    int i = 0;
    for (auto _ : state) {
        store.setInt(keys()[static_cast<std::size_t>(i % kKeys)], i);
        ++i;
    }
}
BENCHMARK(BM_SetIntMemory)->Unit(benchmark::kMicrosecond);

void BM_GetIntFile(benchmark::State& state) {
    fs::remove_all(scratchDir());
    engine::SettingsStore store(scratchDir());
    for (const auto& key : keys()) store.setInt(key, 1);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt(keys()[static_cast<std::size_t>(i++ % kKeys)]));
}
BENCHMARK(BM_GetIntFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::setLogToStderr(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratchDir(), ec);
    if (summary.measured) {
        std::printf("\nsettings write on the file store (setInt/setFloat, %zu writes): p50 %.1f us, p99 %.1f us, "
                    "max %.1f us, %zu over 1 ms\n",
                    summary.writes, summary.fileP50, summary.fileP99, summary.fileMax, summary.fileOver1ms);
        std::printf("  p99 ratio vs in-memory SQLite (%.1f us): x%.1f; vs std::unordered_map (%.2f us): x%.0f\n",
                    summary.memoryP99, summary.fileP99 / summary.memoryP99, summary.mapP99,
                    summary.fileP99 / summary.mapP99);
        std::printf("  target p99 <= %.0f ms: %s\n", kTargetP99Ms,
                    summary.fileP99 <= kTargetP99Ms * 1000.0 ? "MET" : "NOT MET");
    }
    if (paced.measured) {
        std::printf("with a 0.2 ms pause after each write (%zu writes): p99 %.1f us, max %.1f us, %zu over 1 ms\n",
                    paced.writes, paced.p99, paced.max, paced.over1ms);
    }
    return 0;
}
