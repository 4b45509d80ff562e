// A week of play without network, then a run online: every event the bounded queue kept
// arrives at the loopback collector in sequence order, the count of the dropped ones matches
// what went over the bound, and no batch carries more than the documented fields (nothing that
// names the device, nor the app key).
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/analytics/event_queue.h"
#include "framework/norrik_plugin_config.h"
#include "platform/desktop/desktop_device_facts.h"
#include "runner/headless_runner.h"
#include "tests/support/analytics_collector.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;
using NorrikPlugin::Analytics::readQueueFile;

constexpr int kDays = 7;
constexpr double kSecondsADay = 300.0;
constexpr int kBound = 40;

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct DayOfPlay {
    int events = 0;    // analytics events the client received
    int requests = 0;  // web requests of any kind
    int uploads = 0;   // POSTs to the collector
};

class AnalyticsOfflineWeekTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(collector_.running());
        dir_.write(
            "data/norrik-config.json",
            json{{"analytics", {{"collectorUrl", collector_.url()}, {"maxQueuedEvents", kBound}}}}
                .dump());
    }

    DayOfPlay play(int day, bool offline, double seconds) {
        RunOptions o;
        o.headless = true;
        o.seconds = seconds;
        o.seed = static_cast<std::uint64_t>(day);
        o.autoplay = true;
        o.quiet = true;
        o.offline = offline;
        o.dataDir = dir_ / "data";
        o.traceFile = dir_ / ("day" + std::to_string(day) + ".jsonl");
        std::ostringstream out, err;
        EXPECT_EQ(runHeadless(o, out, err), kExitOk) << err.str();
        DayOfPlay r;
        for (const json& line : tk_test::readTrace(o.traceFile)) {
            if (line["ev"] == "analytics") ++r.events;
            if (line["ev"] == "request") {
                ++r.requests;
                if (line["url"] == collector_.url()) ++r.uploads;
            }
        }
        return r;
    }

    tk_test::TempDir dir_{"tk-offline-week"};
    std::filesystem::path collectorLog_ = dir_ / "collector.jsonl";
    tk_test::AnalyticsCollector collector_{collectorLog_};
};

TEST_F(AnalyticsOfflineWeekTest, AWeekOfflineThenOnlineDeliversWhatTheBoundKeptInOrder) {
    if (platform_desktop::DesktopDeviceFacts({}, false).reachability() ==
        engine::NetworkReachability::NotReachable) {
        GTEST_SKIP() << "this machine reports no network, so nothing would be sent";
    }
    int offlineEvents = 0;
    for (int day = 1; day <= kDays; ++day) {
        const DayOfPlay r = play(day, /*offline=*/true, kSecondsADay);
        EXPECT_EQ(r.requests, 0) << "day " << day << ": nothing leaves an offline device";
        offlineEvents += r.events;
    }
    EXPECT_EQ(collector_.requests(), 0);
    ASSERT_GT(offlineEvents, kBound) << "the week reports more than the queue keeps";
    const auto queue = readQueueFile(dir_ / "data" / "analytics-events.jsonl");
    ASSERT_EQ(queue.events.size(), static_cast<std::size_t>(kBound));
    EXPECT_EQ(queue.dropped, static_cast<std::uint64_t>(offlineEvents - kBound));
    EXPECT_EQ(queue.events.back().seq, static_cast<std::uint64_t>(offlineEvents));

    // Online: the backlog goes at once in full batches, the rest after the batch wait.
    const DayOfPlay online = play(kDays + 1, /*offline=*/false, 120.0);
    EXPECT_GT(online.uploads, 0);
    const auto arrived = collector_.uniqueEvents();
    ASSERT_GE(arrived.size(), static_cast<std::size_t>(kBound));
    // The dropped ones are the gap before the first that arrived.
    EXPECT_EQ(arrived.front().seq - 1, static_cast<std::uint64_t>(offlineEvents - kBound));
    for (std::size_t i = 0; i < arrived.size(); ++i) {
        EXPECT_EQ(arrived[i].seq, arrived.front().seq + i) << "in sequence order, none missing";
        EXPECT_EQ(arrived[i].install, queue.installId);
    }
    for (std::size_t i = 0; i < queue.events.size(); ++i) {
        EXPECT_EQ(arrived[i].id, queue.events[i].id);
    }
    EXPECT_EQ(collector_.duplicateEvents(), 0);

    // The collector's log: only the documented fields, nothing naming the device, no key.
    EXPECT_EQ(collector_.refusedBatches(), 0);
    const std::string log = readAll(collectorLog_);
    const platform_desktop::DesktopDeviceFacts device({}, false);
    for (const std::string& secret :
         {device.deviceUniqueIdentifier(), device.deviceModel(), device.operatingSystem(),
          NorrikPlugin::NorrikPluginConfig::defaults().analyticsKey}) {
        // A generic model or system name that is the platform's own word says nothing more.
        if (secret.empty() || secret == "desktop") continue;
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    std::istringstream lines(log);
    const std::set<std::string> batchFields = {"batch", "install", "app_version", "platform",
                                               "events"};
    const std::set<std::string> eventFields = {"id", "seq", "name", "params", "timed", "time"};
    int batches = 0;
    for (std::string line; std::getline(lines, line);) {
        const json b = json::parse(line);
        std::set<std::string> keys;
        for (const auto& [k, v] : b.items()) keys.insert(k);
        EXPECT_EQ(keys, batchFields);
        EXPECT_EQ(b["platform"], "desktop");
        for (const json& e : b["events"]) {
            std::set<std::string> ek;
            for (const auto& [k, v] : e.items()) ek.insert(k);
            EXPECT_EQ(ek, eventFields);
        }
        ++batches;
    }
    EXPECT_EQ(batches, collector_.acceptedBatches());
    std::cout << "offline week: " << offlineEvents << " events over " << kDays << " days, "
              << queue.dropped << " dropped over the bound of " << kBound
              << "; online: " << arrived.size() << " arrived in " << batches
              << " batches, first sequence " << arrived.front().seq << "\n";
}

}  // namespace
