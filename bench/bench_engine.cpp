// The engine layer's own costs, each against a bare baseline in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_components.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0.f;
    void spin(float dt) { angle += 90.f * dt; }
    void update() override { spin(engine().time().deltaTime); }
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
// from a plain loop that reads the frame time once. The difference to the frame above is the
// engine's own cost.
void BM_HandLoopBaseline(benchmark::State& state) {
    engine::Engine e(benchConfig());
    const auto n = static_cast<int>(state.range(0));
    std::vector<Spinner*> spinners;
    for (int k = 0; k < n; ++k) spinners.push_back(&e.createObject("o").addComponent<Spinner>());
    for (auto _ : state) {
        const float dt = e.time().deltaTime;
        for (Spinner* s : spinners) s->spin(dt);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HandLoopBaseline)->Arg(1000)->Arg(10000);

// Both in one run, in turns, as a ratio (goal: dispatch <= 2x the hand loop). The engine frame's
// fixed costs are taken out by subtracting a frame with no objects.
void BM_DispatchOverHandLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    const auto n = static_cast<int>(state.range(0));
    engine::Engine empty(benchConfig());
    engine::Engine e(benchConfig());
    std::vector<Spinner*> spinners;
    for (int k = 0; k < n; ++k) spinners.push_back(&e.createObject("o").addComponent<Spinner>());
    e.step();
    empty.step();
    Clock::duration frame{}, bare{}, hand{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        e.step();
        auto t1 = Clock::now();
        empty.step();
        auto t2 = Clock::now();
        const float dt = e.time().deltaTime;
        for (Spinner* s : spinners) s->spin(dt);
        benchmark::ClobberMemory();
        auto t3 = Clock::now();
        frame += t1 - t0;
        bare += t2 - t1;
        hand += t3 - t2;
    }
    const double iterations = static_cast<double>(state.iterations());
    auto us = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / iterations;
    };
    const double dispatchUs = us(frame) - us(bare);
    state.counters["dispatch_us"] = dispatchUs;
    state.counters["hand_us"] = us(hand);
    state.counters["ratio"] = us(hand) > 0.0 ? dispatchUs / us(hand) : 0.0;
}
BENCHMARK(BM_DispatchOverHandLoop)->Arg(1000)->Arg(10000);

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

// Placing copies of a ride segment (two objects, five components, the ride's own components
// among them), per copy; their destruction is left out of the timing.
void BM_PlaceSegmentCopy(benchmark::State& state) {
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    registerGameComponents(engine::content::ComponentRegistry::global());
    engine::EngineConfig c = benchConfig();
    c.contentDir = contentDir();
    engine::Engine e(c);
    const auto* tmpl = e.content()->findTemplate("village");
    if (tmpl == nullptr) {
        state.SkipWithError("no template named village");
        return;
    }
    constexpr int kBatch = 100;
    std::vector<engine::GameObject*> copies;
    copies.reserve(kBatch);
    for (auto _ : state) {
        for (int k = 0; k < kBatch; ++k) {
            copies.push_back(&e.instantiate(*tmpl, {k * 30.f, 0.f, 0.f}));
        }
        state.PauseTiming();
        for (engine::GameObject* copy : copies) e.destroyImmediate(*copy);
        copies.clear();
        e.step();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PlaceSegmentCopy);

// Headless frames of the rides themselves are measured in bench_rides.cpp.

}  // namespace

BENCHMARK_MAIN();
