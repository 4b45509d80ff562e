// Frames of every scene of the build list drawn offscreen at 1920x1080 by SDL's software
// renderer. A ride is played by the autoplay child to its end platform and its end menu is
// timed apart; a screen is timed for ten seconds. Median, 99th percentile and maximum of the
// drawing alone and of the whole frame (game step plus drawing), the first frame left out, and
// heap allocations per drawn frame. TK_BENCH_ALLOC_TRACE=1 writes the call stacks of the
// allocations made while drawing (the first frame left out) to standard error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "ride_session.h"
#include "runner/screenshot.h"

namespace {

constexpr int kScreenFrames = 60 * 10;
constexpr int kEndMenuFrames = 60 * 5;
// 60 * 240 is 14400 frames, the cap that ends a ride whose train never arrives or whose scene is
// never left.
constexpr int kMaxRideFrames = 60 * 240;

// Nearest-rank pick without interpolation; v is taken by value, so sorting leaves the caller's
// samples in order. With 10 samples, p = 0.5 gives index 5, the upper of the two middle ones, and
// p = 1.0 gives index 10, which the clamp brings down to 9, the maximum.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct Timings {
    std::vector<double> drawMs, frameMs;
    std::uint64_t drawAllocations = 0;
    void report(benchmark::State& state, const std::string& prefix) const {
        state.counters[prefix + "frames"] = static_cast<double>(frameMs.size());
        state.counters[prefix + "draw_median_ms"] = percentile(drawMs, 0.5);
        state.counters[prefix + "draw_p99_ms"] = percentile(drawMs, 0.99);
        state.counters[prefix + "draw_max_ms"] = percentile(drawMs, 1.0);
        state.counters[prefix + "frame_median_ms"] = percentile(frameMs, 0.5);
        state.counters[prefix + "frame_p99_ms"] = percentile(frameMs, 0.99);
        state.counters[prefix + "frame_max_ms"] = percentile(frameMs, 1.0);
        state.counters[prefix + "allocs_per_draw"] =
            drawMs.empty() ? 0.0 : static_cast<double>(drawAllocations) / drawMs.size();
    }
};

bool tracing() {
    const char* v = std::getenv("TK_BENCH_ALLOC_TRACE");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

void sceneDrawn(benchmark::State& state, const std::string& scene, bool isRide) {
    Timings main, endMenu;
    const bool trace = tracing();
    for (auto _ : state) {
        state.PauseTiming();
        engine::EngineConfig c = bench::shippedConfig("tk-bench-render");
        c.screenWidth = 1920;
        c.screenHeight = 1080;
        auto ride = std::make_unique<bench::RideSession>(scene, c, /*withChild=*/isRide);
        std::string error;
        auto camera = ScreenshotCamera::create(ride->engine(), error);
        if (camera == nullptr || !ride->loaded()) {
            state.SkipWithError(camera == nullptr ? error.c_str() : "cannot load the scene");
            return;
        }
        state.ResumeTiming();
        using Clock = std::chrono::steady_clock;
        int arrivedFrames = 0;
        const int limit = isRide ? kMaxRideFrames : kScreenFrames;
        for (int frame = 0; frame < limit && ride->onScene() && arrivedFrames < kEndMenuFrames;
             ++frame) {
            const bool arrived = isRide && ride->arrived();
            const auto t0 = Clock::now();
            ride->beforeFrame();
            ride->engine().step();
            const auto t1 = Clock::now();
            if (trace && frame > 0) bench::startAllocationTrace();
            const std::uint64_t a0 = bench::allocations();
            camera->draw();
            const std::uint64_t made = bench::allocations() - a0;
            if (trace) bench::stopAllocationTrace();
            const auto t2 = Clock::now();
            if (frame == 0) continue;
            Timings& t = arrived ? endMenu : main;
            arrivedFrames += arrived ? 1 : 0;
            t.drawMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            t.frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            t.drawAllocations += made;
        }
        state.PauseTiming();
        camera.reset();
        ride.reset();
        state.ResumeTiming();
    }
    if (trace) {
        std::fprintf(stderr, "== %s\n", scene.c_str());
        bench::writeAllocationTrace(stderr);
    }
    main.report(state, isRide ? "riding_" : "");
    if (isRide) endMenu.report(state, "end_menu_");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> rides = bench::rideScenes();
    for (const std::string& scene : bench::buildList()) {
        const bool isRide = std::find(rides.begin(), rides.end(), scene) != rides.end();
        // The lambda copies scene and isRide because it runs after this loop has ended.
        benchmark::RegisterBenchmark(
            ("BM_Drawn1080p/" + scene).c_str(),
            [scene, isRide](benchmark::State& s) { sceneDrawn(s, scene, isRide); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    // By this point the scenes have already been loaded to build the list, even if the arguments
    // are then rejected.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
