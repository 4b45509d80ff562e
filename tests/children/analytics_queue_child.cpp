// The children of the analytics crash-safety test (tests/crash_safety/analytics_kill_test.cpp).
// This process only forks: for each seed line on standard input it forks a child that queues
// events and uploads them to the collector, frame after frame, and never stops by itself; the
// test kills it. On standard output the child first writes "P <pid>", then each event's id once
// the event is queued; when the child is gone this process writes "D". Forking from this small
// process keeps each child cheap to start.
//
//   analytics_queue_child QUEUE_FILE COLLECTOR_URL
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "engine/log.h"
#include "framework/analytics/analytics_client.h"
#include "platform/curl/curl_web_requests.h"
#include "tests/support/quick_curl_limits.h"

namespace {

using NorrikPlugin::Analytics::AnalyticsClient;
using NorrikPlugin::Analytics::BatchEnvelope;
using NorrikPlugin::Analytics::UploadSettings;

bool say(const std::string& line) {
    const std::string text = line + "\n";
    return ::write(1, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

[[noreturn]] void queueAndUpload(const char* file, const char* url, unsigned seed) {
    if (!say("P " + std::to_string(::getpid()))) ::_exit(4);
    const auto start = std::chrono::steady_clock::now();
    platform_curl::CurlWebRequests web(tk_test::quickCurlLimits());
    AnalyticsClient client(file, [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    client.initialise("QT4WB8ZLRP2HDK6NVY3C");
    UploadSettings s;
    s.collectorUrl = url;
    s.batchEvents = 20;
    s.batchSeconds = 0.005;
    s.retryBaseSeconds = 0.01;
    s.retryCapSeconds = 0.1;
    s.requestTimeoutSeconds = 2.0;
    client.connect(web, {}, s, BatchEnvelope{"1.0", "desktop"});
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> pause(500, 2500);
    for (int n = 0;; ++n) {
        client.logEvent("Kill Test", {{"n", std::to_string(n)}});
        if (!say(std::string(client.queue().entries().back().id()))) ::_exit(4);
        for (int frame = 0; frame < 2; ++frame) {
            web.poll();
            client.update();
            ::usleep(static_cast<useconds_t>(pause(gen)));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    for (std::string seed; std::getline(std::cin, seed);) {
        const pid_t child = ::fork();
        if (child < 0) return 3;
        if (child == 0) queueAndUpload(argv[1], argv[2], static_cast<unsigned>(std::stoul(seed)));
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!say("D")) return 4;
    }
    return 0;
}
