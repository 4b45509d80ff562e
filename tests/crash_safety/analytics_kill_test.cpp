// The analytics queue survives a process killed at any moment: a child queues events and
// uploads them to the loopback collector (forked by tests/children/analytics_queue_child.cpp) and
// is killed with SIGKILL at a random moment, over and over. After each kill the queue file reads
// back, and every event the child had reported queued is either still queued or already held by
// the collector; at the end, with the queue drained, every one of them reached the collector,
// once by id.
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "framework/analytics/analytics_client.h"
#include "platform/curl/curl_web_requests.h"
#include "tests/support/analytics_collector.h"
#include "tests/support/quick_curl_limits.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using NorrikPlugin::Analytics::AnalyticsClient;
using NorrikPlugin::Analytics::BatchEnvelope;
using NorrikPlugin::Analytics::readQueueFile;
using NorrikPlugin::Analytics::UploadSettings;

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer makes each child many times slower to start; there the test looks for races
// between the collector, the client and the web requests, which fewer kills show as well.
constexpr int kKills = 150;
#else
constexpr int kKills = 1000;
#endif

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process that forks the children (tests/children/analytics_queue_child.cpp), with pipes
// to its standard input and from its standard output.
class Forker {
  public:
    Forker(const std::filesystem::path& file, const std::string& url) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string exe = std::string(TK_BINARY_DIR) + "/tests/analytics_queue_child";
        std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(file.c_str()),
                                   const_cast<char*>(url.c_str()), nullptr};
        if (::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = ::fdopen(out[0], "r");
    }
    ~Forker() {
        if (toChild_ >= 0) ::close(toChild_);
        if (fromChild_ != nullptr) std::fclose(fromChild_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool running() const { return pid_ > 0 && fromChild_ != nullptr; }
    bool start(unsigned seed) {
        const std::string line = std::to_string(seed) + "\n";
        return ::write(toChild_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    // The next line, without its newline; empty at the end.
    std::string line() {
        char* text = nullptr;
        std::size_t size = 0;
        const ssize_t n = ::getline(&text, &size, fromChild_);
        std::string out = n > 0 ? std::string(text, static_cast<std::size_t>(n) - 1) : "";
        std::free(text);
        return out;
    }

  private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    std::FILE* fromChild_ = nullptr;
};

TEST(AnalyticsCrashSafety, KilledWhileQueueingAndUploadingNoEventIsLostOrCountedTwice) {
    tk_test::TempDir dir("tk-analytics-kill");
    const auto file = dir / "analytics-events.jsonl";
    tk_test::AnalyticsCollector collector;
    ASSERT_TRUE(collector.running());
    std::mt19937 gen(20261224);
    std::uniform_int_distribution<int> delayMicros(0, 15000);

    std::set<std::string> queued;      // every id a child reported queued
    std::set<std::string> notYetHeld;  // those the collector did not hold at the last look
    int tornReads = 0, killedBeforeAnyEvent = 0;
    Forker forker(file, collector.url());
    ASSERT_TRUE(forker.running());
    for (int kill = 0; kill < kKills; ++kill) {
        ASSERT_TRUE(forker.start(static_cast<unsigned>(gen())));
        const std::string hello = forker.line();
        ASSERT_EQ(hello.rfind("P ", 0), 0u) << hello;
        const pid_t child = static_cast<pid_t>(std::stol(hello.substr(2)));
        bool any = false;
        auto take = [&](const std::string& id) {
            queued.insert(id);
            notYetHeld.insert(id);
            any = true;
        };
        // Most kills fall while events are queued and sent; one in ten anywhere from the start
        // (while the queue is read and cleaned).
        if (kill % 10 != 0) {
            const std::string first = forker.line();
            ASSERT_EQ(first.size(), 32u) << "kill " << kill << ": " << first;
            take(first);
        }
        ::usleep(static_cast<useconds_t>(delayMicros(gen)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        for (std::string l = forker.line(); l != "D"; l = forker.line()) {
            ASSERT_EQ(l.size(), 32u) << "kill " << kill << ": " << l;
            take(l);
        }
        if (!any) ++killedBeforeAnyEvent;

        engine::LogCapture log;
        const auto back = readQueueFile(file);
        ASSERT_LE(log.lines().size(), 1u) << "kill " << kill << ": " << log.lines().back().text;
        tornReads += back.malformed > 0 ? 1 : 0;
        ASSERT_LE(back.malformed, 1) << "kill " << kill << ": only a torn last line";
        // An event the collector holds stays held; the others must still be queued.
        std::set<std::string> inQueue;
        for (const auto& e : back.events) inQueue.insert(e.id);
        for (auto it = notYetHeld.begin(); it != notYetHeld.end();) {
            if (collector.holds(*it)) {
                it = notYetHeld.erase(it);
                continue;
            }
            ASSERT_TRUE(inQueue.count(*it)) << "kill " << kill << ": event " << *it << " was lost";
            ++it;
        }
    }

    // The next launch, left to run: the queue drains.
    const auto start = std::chrono::steady_clock::now();
    {
        platform_curl::CurlWebRequests web(tk_test::quickCurlLimits());
        AnalyticsClient client(file, [start] { return secondsSince(start); });
        client.initialise("QT4WB8ZLRP2HDK6NVY3C");
        UploadSettings s;
        s.collectorUrl = collector.url();
        s.batchSeconds = 0.0;
        client.connect(web, {}, s, BatchEnvelope{"1.0", "desktop"});
        while (!client.queue().empty() && secondsSince(start) < 120.0) {
            web.poll();
            client.update();
            ::usleep(200);
        }
        ASSERT_TRUE(client.queue().empty());
    }
    const auto arrived = collector.uniqueEvents();
    const std::set<std::string> ids = collector.ids();
    std::size_t missing = 0;
    for (const std::string& q : queued) missing += ids.count(q) ? 0 : 1;
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(ids.size(), arrived.size()) << "each id held once";
    std::set<std::string> installs;
    for (const auto& e : arrived) installs.insert(e.install);
    EXPECT_EQ(installs.size(), 1u) << "one install id survives every kill";
    EXPECT_EQ(collector.refusedBatches(), 0);

    std::cout << "analytics kills: " << kKills << ", events queued before a kill: " << queued.size()
              << ", at the collector: " << arrived.size()
              << " (each once; events sent again after a kill and counted once: "
              << collector.duplicateEvents() << "), missing: " << missing
              << ", batches acknowledged: " << collector.acceptedBatches()
              << ", reads that met a torn last line: " << tornReads
              << ", kills before the first event: " << killedBeforeAnyEvent << "\n";
    RecordProperty("kills", kKills);
    RecordProperty("events_queued", static_cast<int>(queued.size()));
    RecordProperty("events_arrived", static_cast<int>(arrived.size()));
    RecordProperty("duplicates_absorbed", collector.duplicateEvents());
}

}  // namespace
