// Frames while downloads are in flight: the web back-end works on its own thread, so a frame
// costs the same with a stalled or a streaming download as without any. Compare the mean and
// the frame-time percentiles of the three cases (frames 2 ms apart, so downloads progress
// between them; the time spent waiting is not counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/web_requests.h"
#include "platform/curl/curl_web_requests.h"
#include "tests/support/fault_server.h"

namespace {

enum class Traffic { None, Stalled, Streaming };

void frames(benchmark::State& state, Traffic traffic) {
    tk_test::FaultServer server;
    platform_curl::CurlLimits limits;
    limits.lowSpeedSeconds = 600.0;  // the stalled downloads stay in flight for the whole run
    limits.timeoutSeconds = 600.0;
    platform_curl::CurlWebRequests web(limits);
    engine::Platform platform;
    platform.web = &web;
    engine::Engine e(engine::EngineConfig{}, platform);
    for (int i = 0; i < 200; ++i) e.createObject("object " + std::to_string(i));

    int completed = 0;
    auto sendMore = [&] {
        if (traffic == Traffic::None) return;
        const char* path = traffic == Traffic::Stalled ? tk_test::FaultServer::kStall : "/big.bin";
        while (web.pending() < 4) {
            web.send(engine::WebRequest::get(server.url(path)),
                     [&](const engine::WebResponse&) { ++completed; });
        }
    };
    server.serve("/big.bin", std::string(512u * 1024, 'b'));
    sendMore();
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        e.step();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        state.PauseTiming();
        sendMore();  // streaming downloads that finished are replaced
        // Frames at the display's pace, so downloads move on between them.
        std::this_thread::sleep_until(start + std::chrono::microseconds(2000));
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * (micros.size() - 1))]; };
    state.counters["p50_frame_us"] = at(0.5);
    state.counters["p99_frame_us"] = at(0.99);
    state.counters["max_frame_us"] = micros.back();
    state.counters["downloads_done"] = completed;
    server.release();
}

void BM_FrameWithoutDownloads(benchmark::State& s) {
    frames(s, Traffic::None);
}
void BM_FrameDuringStalledDownloads(benchmark::State& s) {
    frames(s, Traffic::Stalled);
}
void BM_FrameDuringStreamingDownloads(benchmark::State& s) {
    frames(s, Traffic::Streaming);
}

BENCHMARK(BM_FrameWithoutDownloads)->Iterations(3000);
BENCHMARK(BM_FrameDuringStalledDownloads)->Iterations(3000);
BENCHMARK(BM_FrameDuringStreamingDownloads)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
