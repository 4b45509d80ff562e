// A headless frame of each ride with the physical train driven by the autoplay child: median
// and 99th percentile frame time over three minutes of ride (start, run and arrival).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "runner/autoplay.h"

namespace {

constexpr int kFrames = 60 * 180;

void rideFrames(benchmark::State& state, const std::string& scene) {
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    registerGameComponents(engine::content::ComponentRegistry::global());
    std::vector<double> frameMicros;
    frameMicros.reserve(static_cast<std::size_t>(kFrames) * 3);
    for (auto _ : state) {
        state.PauseTiming();
        GameStatics::resetAll();
        engine::EngineConfig c;
        c.dataDir = std::filesystem::temp_directory_path() / "tk-bench";
        c.contentDir = TK_SOURCE_DIR "/content";
        c.seed = 1;
        auto e = std::make_unique<engine::Engine>(c);
        if (!e->scenes().loadSceneNow(scene)) {
            state.SkipWithError(("cannot load " + scene).c_str());
            return;
        }
        Autoplay child(c.seed);
        state.ResumeTiming();
        for (int frame = 1; frame <= kFrames; ++frame) {
            const double now = frame == 1 ? 0.0 : e->time().time + e->config().frameTime;
            child.beforeFrame(*e, now);
            const auto t0 = std::chrono::steady_clock::now();
            e->step();
            const auto t1 = std::chrono::steady_clock::now();
            frameMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    std::sort(frameMicros.begin(), frameMicros.end());
    if (!frameMicros.empty()) {
        state.counters["median_us"] = frameMicros[frameMicros.size() / 2];
        state.counters["p99_us"] = frameMicros[frameMicros.size() * 99 / 100];
    }
}

void BM_TrainS2FrameWithTrain(benchmark::State& state) {
    rideFrames(state, "TrainS2");
}
BENCHMARK(BM_TrainS2FrameWithTrain)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TrainS1FrameWithTrain(benchmark::State& state) {
    rideFrames(state, "TrainS1");
}
BENCHMARK(BM_TrainS1FrameWithTrain)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
