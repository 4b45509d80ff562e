// A headless frame of each ride of the build list with the physical train driven by the
// autoplay child, split into riding (up to the arrival at the end platform) and arrived (the end
// menu up, until the child leaves it or three minutes have passed): median, 99th percentile and
// maximum frame time after the first frame, and heap allocations per frame while riding and
// arrived. TK_BENCH_ALLOC_TRACE=1 writes the call stacks of the allocations of steady riding
// frames to standard error (TK_BENCH_ALLOC_TRACE=arrived: of the arrived frames).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "alloc_counter.h"
#include "ride_session.h"

namespace {

constexpr int kMaxFrames = 60 * 180;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// A data folder of this process's own, there and empty at every session, as an installed
// game's is: the analytics queue the rides leave behind would otherwise grow from run to run
// and be read again at the first event.
engine::EngineConfig freshConfig() {
    engine::EngineConfig c = bench::shippedConfig("tk-bench");
    c.dataDir = std::filesystem::temp_directory_path() /
                ("tk-bench-rides-" + std::to_string(static_cast<long>(::getpid())));
    std::error_code ec;
    std::filesystem::remove_all(c.dataDir, ec);
    std::filesystem::create_directories(c.dataDir, ec);
    return c;
}

enum class TracePhase { None, Steady, Arrived };

TracePhase tracePhase() {
    const char* v = std::getenv("TK_BENCH_ALLOC_TRACE");
    if (v == nullptr || *v == '\0' || std::strcmp(v, "0") == 0) return TracePhase::None;
    return std::strcmp(v, "arrived") == 0 ? TracePhase::Arrived : TracePhase::Steady;
}

void rideFrames(benchmark::State& state, const std::string& scene) {
    std::vector<double> riding, arrived;
    std::uint64_t ridingAllocations = 0;
    std::uint64_t steadyAllocations = 0;
    std::uint64_t arrivedAllocations = 0;
    std::size_t steadyFrames = 0;
    const TracePhase trace = tracePhase();
    std::optional<bench::RideSession> session;
    for (auto _ : state) {
        state.PauseTiming();
        session.emplace(scene, freshConfig());
        bench::RideSession& ride = *session;
        if (!ride.loaded()) {
            state.SkipWithError(("cannot load " + scene).c_str());
            return;
        }
        state.ResumeTiming();
        for (int frame = 1; frame <= kMaxFrames && ride.onScene(); ++frame) {
            ride.beforeFrame();
            const bool wasArrived = ride.arrived();
            const bool traced = (trace == TracePhase::Steady && !wasArrived && frame > 600) ||
                                (trace == TracePhase::Arrived && wasArrived);
            if (traced) bench::startAllocationTrace();
            const std::uint64_t a0 = bench::allocations();
            const auto t0 = std::chrono::steady_clock::now();
            ride.engine().step();
            const auto t1 = std::chrono::steady_clock::now();
            const std::uint64_t made = bench::allocations() - a0;
            if (traced) bench::stopAllocationTrace();
            if (frame == 1) continue;  // the scene's start
            const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
            (wasArrived ? arrived : riding).push_back(us);
            if (wasArrived) {
                arrivedAllocations += made;
            } else {
                ridingAllocations += made;
                // Steady riding: past the first ten seconds of segment building and first uses.
                if (frame > 600) {
                    steadyAllocations += made;
                    ++steadyFrames;
                }
            }
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(freshConfig().dataDir, ec);
    state.counters["riding_frames"] = static_cast<double>(riding.size());
    state.counters["riding_median_us"] = percentile(riding, 0.5);
    state.counters["riding_p99_us"] = percentile(riding, 0.99);
    state.counters["riding_max_us"] = percentile(riding, 1.0);
    state.counters["arrived_frames"] = static_cast<double>(arrived.size());
    state.counters["arrived_median_us"] = percentile(arrived, 0.5);
    state.counters["arrived_p99_us"] = percentile(arrived, 0.99);
    state.counters["allocs_per_riding_frame"] =
        riding.empty() ? 0.0 : static_cast<double>(ridingAllocations) / riding.size();
    state.counters["allocs_per_steady_frame"] =
        steadyFrames == 0 ? 0.0 : static_cast<double>(steadyAllocations) / steadyFrames;
    state.counters["allocs_per_arrived_frame"] =
        arrived.empty() ? 0.0 : static_cast<double>(arrivedAllocations) / arrived.size();
    if (trace != TracePhase::None) {
        std::fprintf(stderr, "== %s\n", scene.c_str());
        bench::writeAllocationTrace(stderr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::string& scene : bench::rideScenes()) {
        benchmark::RegisterBenchmark(("BM_RideFrames/" + scene).c_str(),
                                     [scene](benchmark::State& s) { rideFrames(s, scene); })
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
