// The physics layer's cost over bare Box2D: 300 awake boxes fall onto a static ground and
// settle into touching stacks, stepped through Engine::step (transform sync in and out, contact
// dispatch to components) and through b2World::Step with the same shapes and iterations.
//
// BM_LayerOverBare steps both worlds in turns and reports the ratio of their step times
// (goal: ratio <= 1.10). BM_RideWorld/<scene>/<second> does the same on the world of a real ride:
// the ride is played by the autoplay child up to that second, its world copied into a bare
// b2World, and then the layer's fixed step (sync in, step, sync out, contact dispatch) and
// b2World::Step take turns on the two copies.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "recorded_world.h"
#include "ride_session.h"

namespace {

constexpr int kBodies = 300;
constexpr int kColumns = 30;
constexpr float kDt = 0.02f;
constexpr int kStepsPerScene = 400;  // fall, land, rest; then the scene starts again

// Stacks of boxes with small gaps: they land on the ground and on each other.
b2Vec2 boxPosition(int i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    return {static_cast<float>(column - kColumns / 2) * 1.2f,
            0.6f + static_cast<float>(row) * 1.05f};
}

// Counts contact begins, as game components do with them.
std::uint64_t g_contacts = 0;
struct ContactCounter : engine::Component {
    void onCollisionEnter2D(const engine::Collision2D&) override { ++g_contacts; }
};

class BareWorld {
  public:
    BareWorld() : world_(b2Vec2(0.f, -9.81f)) {
        world_.SetAllowSleeping(false);
        b2BodyDef groundDef;
        groundDef.position.Set(0.f, -0.5f);
        b2Body* ground = world_.CreateBody(&groundDef);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(50.f, 0.5f);
        addFixture(*ground, groundShape);
        for (int i = 0; i < kBodies; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = boxPosition(i);
            def.angularDamping = 0.05f;
            b2Body* body = world_.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(0.5f, 0.5f);
            addFixture(*body, shape);
        }
    }
    void step() {
        world_.Step(kDt, engine::PhysicsWorld::kVelocityIterations,
                    engine::PhysicsWorld::kPositionIterations);
    }

  private:
    static void addFixture(b2Body& body, const b2Shape& shape) {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1.f;
        def.friction = 0.4f;
        def.restitution = 0.f;
        body.CreateFixture(&def);
    }
    b2World world_;
};

class LayerWorld {
  public:
    LayerWorld() : engine_(config()) {
        engine_.physics().world().SetAllowSleeping(false);
        engine::Engine::BuildScope scope(engine_);
        engine::GameObject& ground = engine_.createObject("ground");
        ground.transform().setPosition({0.f, -0.5f, 0.f});
        ground.addComponent<engine::BoxCollider2D>().setSize({100.f, 1.f});
        for (int i = 0; i < kBodies; ++i) {
            engine::GameObject& o = engine_.createObject("box" + std::to_string(i));
            const b2Vec2 p = boxPosition(i);
            o.transform().setPosition({p.x, p.y, 0.f});
            o.addComponent<engine::Rigidbody2D>();
            o.addComponent<engine::BoxCollider2D>();
            o.addComponent<ContactCounter>();
        }
    }
    void step() { engine_.step(kDt); }  // exactly one physics step per frame

  private:
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.fixedDeltaTime = kDt;
        c.dataDir = std::filesystem::temp_directory_path() / "tk-bench-physics";
        return c;
    }
    engine::Engine engine_;
};

template <class World>
void runScenes(benchmark::State& state) {
    auto world = std::make_unique<World>();
    int steps = 0;
    for (auto _ : state) {
        if (++steps > kStepsPerScene) {
            state.PauseTiming();
            world.reset();
            world = std::make_unique<World>();
            steps = 1;
            state.ResumeTiming();
        }
        world->step();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}

void BM_Bare(benchmark::State& state) {
    runScenes<BareWorld>(state);
}
BENCHMARK(BM_Bare)->Unit(benchmark::kMicrosecond);

void BM_Layer(benchmark::State& state) {
    runScenes<LayerWorld>(state);
}
BENCHMARK(BM_Layer)->Unit(benchmark::kMicrosecond);

// Both worlds in turns, timed apart, so that both see the same machine state.
void BM_LayerOverBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    g_contacts = 0;
    auto bare = std::make_unique<BareWorld>();
    auto layer = std::make_unique<LayerWorld>();
    Clock::duration bareTime{};
    Clock::duration layerTime{};
    int steps = 0;
    for (auto _ : state) {
        if (++steps > kStepsPerScene) {
            state.PauseTiming();
            bare.reset();
            layer.reset();
            bare = std::make_unique<BareWorld>();
            layer = std::make_unique<LayerWorld>();
            steps = 1;
            state.ResumeTiming();
        }
        // Alternate which goes first, so neither always finds the other's data in the cache.
        const bool bareFirst = (steps & 1) != 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            if ((turn == 0) == bareFirst) {
                bare->step();
                bareTime += Clock::now() - start;
            } else {
                layer->step();
                layerTime += Clock::now() - start;
            }
        }
    }
    const double n = static_cast<double>(state.iterations());
    const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / n;
    const double layerUs = std::chrono::duration<double, std::micro>(layerTime).count() / n;
    state.counters["bare_us"] = bareUs;
    state.counters["layer_us"] = layerUs;
    state.counters["ratio"] = bareUs > 0.0 ? layerUs / bareUs : 0.0;
    state.counters["contacts"] = static_cast<double>(g_contacts);
}
BENCHMARK(BM_LayerOverBare)->Unit(benchmark::kMicrosecond)->Iterations(4 * kStepsPerScene);

double microseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

void rideWorld(benchmark::State& state, const std::string& scene, int second) {
    using Clock = std::chrono::steady_clock;
    bench::RideSession ride(scene, bench::shippedConfig("tk-bench-physics-ride"));
    if (!ride.loaded()) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
    }
    engine::Engine& e = ride.engine();
    for (int frame = 0; frame < 60 * second && ride.onScene(); ++frame) {
        ride.beforeFrame();
        e.step();
    }
    bench::RecordedWorld bare = bench::recordWorld(e.physics().world());
    const float dt = e.config().fixedDeltaTime;
    // Each step timed on its own; the medians are compared, so that a turn the busy machine
    // took the processor away in does not decide the ratio.
    std::vector<double> bareSteps, layerSteps;
    bareSteps.reserve(static_cast<std::size_t>(state.max_iterations));
    layerSteps.reserve(static_cast<std::size_t>(state.max_iterations));
    bool bareFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            if ((turn == 0) == bareFirst) {
                bare.world->Step(dt, engine::PhysicsWorld::kVelocityIterations,
                                 engine::PhysicsWorld::kPositionIterations);
                bareSteps.push_back(microseconds(Clock::now() - start));
            } else {
                e.physics().step(dt);
                layerSteps.push_back(microseconds(Clock::now() - start));
            }
        }
        bareFirst = !bareFirst;
    }
    const double bareUs = median(bareSteps);
    const double layerUs = median(layerSteps);
    state.counters["bare_us"] = bareUs;
    state.counters["layer_us"] = layerUs;
    state.counters["ratio"] = bareUs > 0.0 ? layerUs / bareUs : 0.0;
    state.counters["bodies"] = bare.bodies;
    state.counters["fixtures"] = bare.fixtures;
    state.counters["joints"] = bare.joints;
    state.counters["joints_left_out"] = bare.jointsLeftOut;
}

// Steps timed on each ride's world; TK_RIDE_STEPS raises it for a profiler run.
int rideSteps() {
    const char* steps = std::getenv("TK_RIDE_STEPS");
    const int n = steps != nullptr ? std::atoi(steps) : 0;
    return n > 0 ? n : 2000;
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::string& scene : bench::rideScenes()) {
        for (const int second : {15, 45}) {
            benchmark::RegisterBenchmark(
                ("BM_RideWorld/" + scene + "/" + std::to_string(second) + "s").c_str(),
                [scene, second](benchmark::State& s) { rideWorld(s, scene, second); })
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(rideSteps());
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
