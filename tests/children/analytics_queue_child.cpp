// The child of the analytics crash-safety test (tests/crash_safety/analytics_kill_test.cpp):
// queues events and uploads them to the collector, frame after frame, writing each event's id
// to standard output once it is queued. It never stops by itself; the test kills it.
//
//   analytics_queue_child QUEUE_FILE COLLECTOR_URL SEED
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/log.h"
#include "framework/analytics/analytics_client.h"
#include "platform/curl/curl_web_requests.h"
#include "tests/support/quick_curl_limits.h"

using NorrikPlugin::Analytics::AnalyticsClient;
using NorrikPlugin::Analytics::BatchEnvelope;
using NorrikPlugin::Analytics::UploadSettings;

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    const auto start = std::chrono::steady_clock::now();
    platform_curl::CurlWebRequests web(tk_test::quickCurlLimits());
    AnalyticsClient client(argv[1], [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    client.initialise("QT4WB8ZLRP2HDK6NVY3C");
    UploadSettings s;
    s.collectorUrl = argv[2];
    s.batchEvents = 8;
    s.batchSeconds = 0.02;
    s.retryBaseSeconds = 0.01;
    s.retryCapSeconds = 0.1;
    s.requestTimeoutSeconds = 2.0;
    client.connect(web, {}, s, BatchEnvelope{"1.0", "desktop"});
    std::mt19937 gen(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
    std::uniform_int_distribution<int> pause(100, 800);
    for (int n = 0;; ++n) {
        client.logEvent("Kill Test", {{"n", std::to_string(n)}});
        const std::string line = client.queue().entries().back().id + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
        for (int frame = 0; frame < 2; ++frame) {
            web.poll();
            client.update();
            ::usleep(static_cast<useconds_t>(pause(gen) / 2));
        }
    }
}
