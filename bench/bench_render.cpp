// Frame times of a ride drawn offscreen at 1920x1080 by SDL's software renderer: the drawing
// alone and the whole frame (game step plus drawing), median and 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "runner/autoplay.h"
#include "runner/screenshot.h"

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_RideDrawnOffscreen(benchmark::State& state) {
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    registerGameComponents(engine::content::ComponentRegistry::global());
    const int seconds = static_cast<int>(state.range(0));
    std::vector<double> drawMs;
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        engine::EngineConfig c;
        c.contentDir = TK_SOURCE_DIR "/content";
        c.dataDir = std::filesystem::temp_directory_path() / "tk-bench-render";
        c.seed = 1;
        c.screenWidth = 1920;
        c.screenHeight = 1080;
        auto e = std::make_unique<engine::Engine>(c);
        std::string error;
        auto camera = ScreenshotCamera::create(*e, error);
        if (camera == nullptr || !e->scenes().loadSceneNow("TrainS2")) {
            state.SkipWithError(camera == nullptr ? error.c_str() : "cannot load TrainS2");
            return;
        }
        Autoplay autoplay(1);
        state.ResumeTiming();
        using Clock = std::chrono::steady_clock;
        for (int frame = 0; frame < 60 * seconds; ++frame) {
            const double now = frame == 0 ? 0.0 : e->time().time + c.frameTime;
            const auto t0 = Clock::now();
            autoplay.beforeFrame(*e, now);
            e->step();
            const auto t1 = Clock::now();
            camera->draw();
            const auto t2 = Clock::now();
            drawMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        }
        state.PauseTiming();
        camera.reset();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["draw_median_ms"] = percentile(drawMs, 0.5);
    state.counters["draw_p99_ms"] = percentile(drawMs, 0.99);
    state.counters["frame_median_ms"] = percentile(frameMs, 0.5);
    state.counters["frame_p99_ms"] = percentile(frameMs, 0.99);
    state.counters["frames"] = static_cast<double>(frameMs.size());
}
BENCHMARK(BM_RideDrawnOffscreen)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
