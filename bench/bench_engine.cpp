// The engine layer's own costs, each against a bare baseline in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_components.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_manager.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0.f;
    void spin() { angle += 90.f * engine().time().deltaTime; }
    void update() override { spin(); }
};

engine::EngineConfig benchConfig() {
    engine::EngineConfig c;
    c.dataDir = std::filesystem::temp_directory_path() / "tk-bench";
    return c;
}

// One engine frame with N live objects, each with a trivial per-frame component.
void BM_FrameWithObjects(benchmark::State& state) {
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    engine::Engine e(benchConfig());
    const auto n = static_cast<int>(state.range(0));
    for (int k = 0; k < n; ++k) e.createObject("o").addComponent<Spinner>();
    e.step();
    for (auto _ : state) e.step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithObjects)->Arg(0)->Arg(1000)->Arg(10000);

// The same work by hand: the same components doing the same per-frame work, called directly
// from a plain loop. The difference to the frame above is the engine's own cost.
void BM_HandLoopBaseline(benchmark::State& state) {
    engine::Engine e(benchConfig());
    const auto n = static_cast<int>(state.range(0));
    std::vector<Spinner*> spinners;
    for (int k = 0; k < n; ++k) spinners.push_back(&e.createObject("o").addComponent<Spinner>());
    for (auto _ : state) {
        for (Spinner* s : spinners) s->spin();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HandLoopBaseline)->Arg(1000)->Arg(10000);

std::filesystem::path contentDir() {
    return TK_SOURCE_DIR "/content";
}

// Placing and destroying copies of a small template, per copy.
void BM_PlaceAndDestroyCopy(benchmark::State& state) {
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    registerGameComponents(engine::content::ComponentRegistry::global());
    engine::EngineConfig c = benchConfig();
    c.contentDir = contentDir();
    engine::Engine e(c);
    const auto* tmpl = e.content()->findTemplate("ground");
    if (tmpl == nullptr) {
        state.SkipWithError("no template named ground");
        return;
    }
    constexpr int kBatch = 100;
    for (auto _ : state) {
        for (int k = 0; k < kBatch; ++k) {
            engine::GameObject& copy = e.instantiate(*tmpl, {k * 30.f, 0.f, 0.f});
            e.destroy(copy);
        }
        e.step();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PlaceAndDestroyCopy);

// A headless frame of the pattern-table ride: median and 99th percentile over a whole ride.
void BM_TrainS2Frame(benchmark::State& state) {
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    registerGameComponents(engine::content::ComponentRegistry::global());
    std::vector<double> frameMicros;
    for (auto _ : state) {
        state.PauseTiming();
        engine::EngineConfig c = benchConfig();
        c.contentDir = contentDir();
        c.seed = 1;
        auto e = std::make_unique<engine::Engine>(c);
        if (!e->scenes().loadSceneNow("TrainS2")) {
            state.SkipWithError("cannot load TrainS2");
            return;
        }
        state.ResumeTiming();
        for (int frame = 0; frame < 60 * 180; ++frame) {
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
BENCHMARK(BM_TrainS2Frame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
