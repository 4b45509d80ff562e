// The analytics client against the loopback collector: batches leave the queue only once
// acknowledged, a misbehaving collector keeps the queue intact, failures back off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform/device_facts.h"
#include "framework/analytics/analytics_client.h"
#include "framework_fixture.h"
#include "platform/curl/curl_web_requests.h"
#include "tests/support/analytics_collector.h"
#include "tests/support/quick_curl_limits.h"

using NorrikPlugin::Analytics::AnalyticsClient;
using NorrikPlugin::Analytics::BatchEnvelope;
using NorrikPlugin::Analytics::EventParams;
using NorrikPlugin::Analytics::readQueueFile;
using NorrikPlugin::Analytics::UploadSettings;
using tk_test::AnalyticsCollector;
using Behaviour = tk_test::AnalyticsCollector::Behaviour;

namespace {

constexpr const char* kKey = "QT4WB8ZLRP2HDK6NVY3C";

// Drives a client directly, without an engine. Time and reachability are plain members that the
// client reads through callbacks, so a test can move the clock or cut the network without
// rebuilding anything.
class AnalyticsUploadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(collector_.running());
        collector_.expectAppKey(kKey);
    }

    std::filesystem::path queueFile() const { return dir_.path() / "analytics-events.jsonl"; }

    // Small values, so that a few events and little game time reach each limit: five events make a
    // full batch, a smaller one waits 30 s, and retries wait from 1 s up to 8 s.
    UploadSettings settings() const {
        UploadSettings s;
        s.collectorUrl = collector_.url();
        s.batchEvents = 5;
        s.batchSeconds = 30.0;
        s.retryBaseSeconds = 1.0;
        s.retryCapSeconds = 8.0;
        s.requestTimeoutSeconds = 1.0;
        return s;
    }

    void makeClient(UploadSettings s) {
        // Ends the old client first. Assigning alone would construct the new one while the old one
        // still had the same queue file.
        client_.reset();
        client_ = std::make_unique<AnalyticsClient>(queueFile(), [this] { return now_; });
        client_->initialise(kKey);
        client_->connect(
            web_, [this] { return reachable_; }, std::move(s), BatchEnvelope{"1.0", "desktop"});
    }

    // Frames of `step` seconds of game time until `done` (or a generous real-time limit, which
    // only ends a test that would otherwise hang).
    bool pump(const std::function<bool()>& done, double step = 0.1) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            // Transfers move on before the client looks at them, so an answer can be handled in
            // the frame in which it arrives.
            web_.poll();
            client_->update();
            // Game time stands still while a request is under way. Otherwise the real duration of
            // a transfer, which depends on the machine, would count towards the batch and retry
            // waits. The uploader is needed here, so a client without a collector address cannot
            // be pumped.
            if (!client_->uploader()->inFlight()) now_ += step;
            ::usleep(500);
        }
        return true;
    }

    void logEvents(int n, const std::string& prefix = "e") {
        for (int i = 0; i < n; ++i) {
            client_->logEvent(prefix + std::to_string(i), EventParams{{"Action", "1-5"}});
        }
    }

    // The order of these members matters. The log path is built from dir_ and the collector from
    // the log path, and client_ comes last so that it is destroyed first, before the web back-end
    // and the values its callbacks read.
    tk_test::TempDir dir_;
    std::filesystem::path collectorLog_ = dir_.path() / "collector.jsonl";
    AnalyticsCollector collector_{collectorLog_};
    platform_curl::CurlWebRequests web_{tk_test::quickCurlLimits()};
    double now_ = 0.0;
    bool reachable_ = true;
    std::unique_ptr<AnalyticsClient> client_;
};

TEST_F(AnalyticsUploadTest, FullBatchesGoAtOnceTheRestAfterTheWaitAndLeaveOnlyWhenAcknowledged) {
    makeClient(settings());
    logEvents(12);
    // Twelve events make two batches of five and a rest of two, which is too small to go at once.
    ASSERT_TRUE(pump([&] { return client_->queue().size() == 2; }));
    EXPECT_EQ(collector_.acceptedBatches(), 2) << "two full batches of five went";
    // The file agrees with the queue in memory: acknowledged events have left it too.
    EXPECT_EQ(readQueueFile(queueFile()).events.size(), 2u);
    const double afterFull = now_;
    ASSERT_TRUE(pump([&] { return client_->queue().empty(); }));
    EXPECT_GE(now_ - afterFull, 29.0) << "the last two waited for the batch time";
    const auto events = collector_.uniqueEvents();
    ASSERT_EQ(events.size(), 12u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Numbers 1 to 12 without a gap and in the order logged, although three batches carried
        // them.
        EXPECT_EQ(events[i].seq, i + 1);
        EXPECT_EQ(events[i].name, "e" + std::to_string(i));
    }
    EXPECT_EQ(collector_.acceptedBatches(), 3);
    EXPECT_EQ(collector_.refusedBatches(), 0) << "only documented fields";
    EXPECT_EQ(collector_.duplicateEvents(), 0);
    EXPECT_TRUE(readQueueFile(queueFile()).events.empty());
}

// What a batch carries: the documented fields and nothing that names the device or the app key.
TEST_F(AnalyticsUploadTest, BatchesCarryOnlyTheDocumentedFields) {
    makeClient(settings());
    client_->logEvent("Game Started");
    client_->logEvent("Level", true);
    client_->logEvent("No of Objects Clicked", EventParams{{"Action", "21-40"}});
    // Three events do not fill a batch, so they go together once the batch time has passed. The
    // first line of the collector's log therefore holds all of them.
    ASSERT_TRUE(pump([&] { return client_->queue().empty(); }));
    const std::string log = tk_test::readFile(collectorLog_);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.find(kKey), std::string::npos);
    const engine::DeviceFactValues device;  // what the device would tell
    EXPECT_EQ(log.find(device.deviceUniqueIdentifier), std::string::npos);
    EXPECT_EQ(log.find(device.deviceModel), std::string::npos);
    const nlohmann::json batch = nlohmann::json::parse(log.substr(0, log.find('\n')));
    std::vector<std::string> keys;
    // The JSON library keeps object keys in alphabetical order, so the expected list is written in
    // that order and a surplus field would break the comparison.
    for (const auto& [k, v] : batch.items()) keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"app_version", "batch", "events", "install", "platform"}));
    EXPECT_EQ(batch["install"], readQueueFile(queueFile()).installId);
    ASSERT_EQ(batch["events"].size(), 3u);
    std::vector<std::string> eventKeys;
    // Index 1 is "Level", the one event logged as timed.
    for (const auto& [k, v] : batch["events"][1].items()) eventKeys.push_back(k);
    std::sort(eventKeys.begin(), eventKeys.end());
    EXPECT_EQ(eventKeys,
              (std::vector<std::string>{"id", "name", "params", "seq", "time", "timed"}));
    EXPECT_EQ(batch["events"][1]["timed"], true);
}

// Whatever the collector does wrong, nothing leaves the queue; once it acknowledges, every event
// arrives once.
TEST_F(AnalyticsUploadTest, MisbehavingCollectorKeepsTheQueueIntact) {
    const std::vector<std::pair<const char*, Behaviour>> cases = {
        {"error status", Behaviour::ErrorStatus},
        {"garbage answer", Behaviour::Garbage},
        {"acknowledges another batch", Behaviour::WrongAck},
        {"huge body", Behaviour::HugeBody},
        {"stall", Behaviour::Stall},
        {"connection cut", Behaviour::CutConnection},
        {"redirect to another host", Behaviour::Redirect},
        {"kept but the answer cut", Behaviour::KeepButCut},
    };
    int round = 0;
    for (const auto& [label, behaviour] : cases) {
        SCOPED_TRACE(label);
        // The collector outlives the clients and goes on collecting through all rounds, so each
        // round looks only at the five events after this position.
        const std::size_t before = collector_.uniqueEvents().size();
        collector_.setBehaviour(behaviour);
        makeClient(settings());
        const std::string prefix = "r" + std::to_string(round++) + "-";
        logEvents(5, prefix);
        const auto queued = readQueueFile(queueFile()).events;
        ASSERT_EQ(queued.size(), 5u);
        // Two failures in a row cover a retry as well as the first attempt, so the check below
        // shows that neither lost anything.
        ASSERT_TRUE(pump([&] { return client_->uploader()->failuresInARow() >= 2; }));
        const auto kept = readQueueFile(queueFile()).events;
        ASSERT_EQ(kept.size(), 5u);
        // The same ids in the same order: the events were kept as they were, not queued again as
        // new ones.
        for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].id, queued[i].id);
        EXPECT_EQ(collector_.hitsElsewhere(), 0) << "a redirect is never followed";

        collector_.release();
        collector_.setBehaviour(Behaviour::Acknowledge);
        ASSERT_TRUE(pump([&] { return client_->queue().empty(); }));
        const auto events = collector_.uniqueEvents();
        ASSERT_EQ(events.size(), before + 5);
        // Ids assigned before the failures arrive unchanged. This is what lets the collector
        // recognise a batch it had already kept.
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(events[before + i].id, queued[i].id);
        // The next round starts with a new queue file and can expect exactly its own five events.
        std::filesystem::remove(queueFile());
    }
    // In the last case the collector stores the five events but its answer is lost, so the client
    // has to send them again. At least five arrive twice, while uniqueEvents() still counts each
    // once.
    EXPECT_GE(collector_.duplicateEvents(), 5) << "the batch kept before the cut came again";
    EXPECT_EQ(collector_.refusedBatches(), 0);
}

TEST_F(AnalyticsUploadTest, FailuresBackOffExponentiallyUpToTheCap) {
    collector_.setBehaviour(Behaviour::ErrorStatus);
    makeClient(settings());  // 1 s, doubling, capped at 8 s, each between half and all of it
    logEvents(5);
    // The clock does not move during a request, so these 60 seconds consist of the waits between
    // attempts alone.
    ASSERT_TRUE(pump([&] { return now_ >= 60.0; }));
    // Without jitter the attempts would start at 0, 1, 3, 7, 15, 23, ... (10 by 60 s); with the
    // most jitter at 0, 0.5, 1.5, 3.5, 7.5, 11.5, ... (15).
    EXPECT_GE(collector_.requests(), 9);
    EXPECT_LE(collector_.requests(), 16);
    EXPECT_EQ(client_->queue().size(), 5u);
}

TEST_F(AnalyticsUploadTest, NothingIsSentWhileUnreachableOrWithoutACollector) {
    reachable_ = false;
    makeClient(settings());
    logEvents(12);
    // Twelve events already exceed a batch and 120 s is four times the batch wait, so only the
    // missing network holds them back. Steps of a whole second keep the number of frames low.
    ASSERT_TRUE(pump([&] { return now_ >= 120.0; }, 1.0));
    EXPECT_EQ(collector_.requests(), 0);
    // The client asks through its callback, so changing the member is enough; it is not connected
    // again.
    reachable_ = true;
    ASSERT_TRUE(pump([&] { return client_->queue().empty(); }));
    EXPECT_EQ(collector_.uniqueEvents().size(), 12u);

    UploadSettings none = settings();
    // Without an address connect() creates no uploader. Events are still queued, as the count of
    // 12 at the end shows.
    none.collectorUrl.clear();
    makeClient(none);
    EXPECT_EQ(client_->uploader(), nullptr);
    const int requests = collector_.requests();
    logEvents(12);
    // A plain loop, because pump() asks the uploader whether a request is under way and there is
    // none here.
    for (int i = 0; i < 100; ++i) client_->update();
    EXPECT_EQ(collector_.requests(), requests);
    EXPECT_EQ(client_->queue().size(), 12u);
}

TEST_F(AnalyticsUploadTest, ReportingOffForgetsTheBatchInFlightAndSendsNothingMore) {
    // A collector that does not answer keeps the request open, so reporting can be turned off in
    // the middle of it.
    collector_.setBehaviour(Behaviour::Stall);
    makeClient(settings());
    logEvents(5);
    // The batch has reached the collector, so it is not counted after the snapshot below.
    ASSERT_TRUE(
        pump([&] { return client_->uploader()->inFlight() && collector_.requests() == 1; }));
    client_->setReporting(false);
    // Takes effect inside setReporting(), before another poll or update and without waiting for
    // the collector.
    EXPECT_FALSE(client_->uploader()->inFlight());
    EXPECT_FALSE(std::filesystem::exists(queueFile()));
    collector_.release();
    // The collector would accept batches again from here, so a steady request count means that the
    // client is silent.
    collector_.setBehaviour(Behaviour::Acknowledge);
    const int requests = collector_.requests();
    logEvents(10);
    // 200 s of game time, far more than the batch wait of 30 s and the longest retry wait of 8 s.
    for (int i = 0; i < 200; ++i) {
        web_.poll();
        client_->update();
        now_ += 1.0;
    }
    EXPECT_EQ(collector_.requests(), requests);
    EXPECT_FALSE(std::filesystem::exists(queueFile()));
}

}  // namespace
