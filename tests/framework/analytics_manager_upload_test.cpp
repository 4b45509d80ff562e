// The analytics manager's uploads in a running engine: sent from a sequence on the plugin
// manager, never in development builds or without a key, and never again once a parent turned
// reporting off, in this run or later ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/fixed_device_facts.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"
#include "framework_fixture.h"
#include "platform/curl/curl_web_requests.h"
#include "tests/support/analytics_collector.h"
#include "tests/support/quick_curl_limits.h"

using NorrikPlugin::NorrikPluginConfig;
using NorrikPlugin::PluginManager;
using NorrikPlugin::Analytics::AnalyticsManager;
using NorrikPlugin::Analytics::readQueueFile;

namespace {

// Runs real engines over curl against a local collector. The folder, collector and web back-end
// belong to the fixture and not to an engine, so successive launches in one test find the same
// queue file and report to the same collector.
class AnalyticsManagerUploadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(collector_.running());
        auto values = NorrikPluginConfig::defaults();
        values.analytics.collectorUrl = collector_.url();
        // Three events fill a batch, so tests that log exactly three need not wait for the batch
        // time.
        values.analytics.batchEvents = 3;
        NorrikPluginConfig::overrideForTests(values);
        // The collector is told the same key that the overridden configuration hands to the
        // manager.
        collector_.expectAppKey(values.analyticsKey);
    }
    void TearDown() override {
        // The engine ends while its configuration is still in force. The override is shared by the
        // whole process, so it is then put back for the tests that follow.
        engine_.reset();
        NorrikPluginConfig::overrideForTests(NorrikPluginConfig::defaults());
    }

    // A launch of the game on the same data folder.
    AnalyticsManager& launch(bool developmentBuild = false) {
        // The running engine holds a plain pointer to device_, so it has to be gone before device_
        // is replaced below. It also means that two engines never work on the same data folder at
        // once. References returned by an earlier launch() are dead from here on.
        engine_.reset();
        engine::DeviceFactValues facts;
        facts.reachability = engine::NetworkReachability::ViaLocalArea;
        facts.applicationVersion = "1.4";
        facts.developmentBuild = developmentBuild;
        device_ = std::make_unique<engine::FixedDeviceFacts>(facts);
        engine::Platform platform;
        platform.web = &web_;
        platform.device = device_.get();
        engine::EngineConfig config;
        config.developmentBuild = developmentBuild;
        config.dataDir = dir_.path();
        engine_ = std::make_unique<engine::Engine>(config, platform);
        return *PluginManager::Instance(*engine_)->analytics();
    }

    // Frames until `done`, with a real-time limit that only ends a test that would hang.
    bool frames(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The condition is tested before the first frame, so one that already holds costs no
        // frames. The short sleep after each frame gives the real transfer time to move on.
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            engine_->step();
            ::usleep(300);
        }
        return true;
    }
    // For checks that nothing happens, where there is no condition to wait for: a fixed number of
    // frames in which a wrong upload would have the chance to show.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step();
            ::usleep(100);
        }
    }
    std::filesystem::path queueFile() const { return dir_.path() / AnalyticsManager::kQueueFile; }

    tk_test::TempDir dir_;
    tk_test::AnalyticsCollector collector_;
    platform_curl::CurlWebRequests web_{tk_test::quickCurlLimits()};
    std::unique_ptr<engine::FixedDeviceFacts> device_;
    std::unique_ptr<engine::Engine> engine_;  // after device_: it goes first
};

TEST_F(AnalyticsManagerUploadTest, ReportsReachTheCollectorFromASequenceOnTheManager) {
    AnalyticsManager& analytics = launch();
    for (const char* name : {"Game Started", "Home", "Selection"}) analytics.LogEvent(name);
    // An event leaves the queue only after the collector acknowledged it, so an empty queue means
    // that the upload is complete.
    ASSERT_TRUE(frames([&] { return analytics.client().queue().empty(); }));
    const auto events = collector_.uniqueEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "Game Started");
    // Sequence numbers start at 1, so the third event carries 3.
    EXPECT_EQ(events[2].seq, 3u);
}

TEST_F(AnalyticsManagerUploadTest, ReportingOffSendsNothingForTheRestOfTheRunAndLaterRuns) {
    AnalyticsManager& analytics = launch();
    // One event is less than a batch of three, so it is still waiting in the queue when reporting
    // is turned off.
    analytics.LogEvent("before");
    analytics.setReportingEnabled(false);
    EXPECT_FALSE(std::filesystem::exists(queueFile()));
    // Ten events would fill three batches, so a silent collector is not explained by a batch that
    // was still filling up.
    for (int i = 0; i < 10; ++i) analytics.LogEvent("while off");
    runFrames(600);
    EXPECT_EQ(collector_.requests(), 0);
    EXPECT_FALSE(std::filesystem::exists(queueFile()));

    // From here on only `next` may be used: launch() destroyed the engine that `analytics`
    // belonged to.
    AnalyticsManager& next = launch();  // the next launch
    for (int i = 0; i < 10; ++i) next.LogEvent("next launch");
    runFrames(600);
    EXPECT_EQ(collector_.requests(), 0);
    EXPECT_FALSE(std::filesystem::exists(queueFile()));

    next.setReportingEnabled(true);
    for (const char* name : {"on", "again", "now"}) next.LogEvent(name);
    ASSERT_TRUE(frames([&] { return next.client().queue().empty(); }));
    ASSERT_EQ(collector_.uniqueEvents().size(), 3u);
    EXPECT_EQ(collector_.uniqueEvents()[0].name, "on");
}

TEST_F(AnalyticsManagerUploadTest, ResetInstallIdSendsLaterEventsUnderANewId) {
    AnalyticsManager& analytics = launch();
    for (const char* name : {"a", "b", "c"}) analytics.LogEvent(name);
    // The first batch has to be out before the reset, so that a, b and c are known to have gone
    // under the old id.
    ASSERT_TRUE(frames([&] { return analytics.client().queue().empty(); }));
    analytics.resetInstallId();
    for (const char* name : {"d", "e", "f"}) analytics.LogEvent(name);
    ASSERT_TRUE(frames([&] { return analytics.client().queue().empty(); }));
    const auto events = collector_.uniqueEvents();
    ASSERT_EQ(events.size(), 6u);
    // Events 0 to 2 are a, b and c, events 3 to 5 are d, e and f. The id changes between the two
    // groups, not inside one.
    EXPECT_EQ(events[0].install, events[2].install);
    EXPECT_NE(events[3].install, events[0].install);
    EXPECT_EQ(events[3].seq, 1u) << "a new install counts from 1";
}

TEST_F(AnalyticsManagerUploadTest, DevelopmentBuildsAndAnEmptyKeyUploadNothing) {
    // Events an earlier run left queued while the collector was away.
    collector_.setBehaviour(tk_test::AnalyticsCollector::Behaviour::ErrorStatus);
    AnalyticsManager& first = launch();
    for (int i = 0; i < 3; ++i) first.LogEvent("queued");
    // One request proves that an upload was tried and answered with an error, not merely that it
    // had not started.
    ASSERT_TRUE(frames([&] { return collector_.requests() > 0; }));
    collector_.setBehaviour(tk_test::AnalyticsCollector::Behaviour::Acknowledge);
    engine_.reset();
    ASSERT_EQ(readQueueFile(queueFile()).events.size(), 3u);
    // Taken after the engine is gone, so no late retry of the first run can raise the count that
    // the later launches are compared with.
    const int requests = collector_.requests();

    // The file holds a full batch of three at this point, so a run that was allowed to send would
    // do so at once.
    AnalyticsManager& development = launch(/*developmentBuild=*/true);
    development.LogEvent("development");
    runFrames(600);
    EXPECT_EQ(collector_.requests(), requests);

    // Starts from values() and not defaults(), which keeps the collector address and batch size
    // from SetUp. Only the key differs, so the key alone explains the silence.
    auto values = NorrikPluginConfig::values();
    values.analyticsKey.clear();
    NorrikPluginConfig::overrideForTests(values);
    AnalyticsManager& keyless = launch();
    keyless.LogEvent("no key");
    runFrames(600);
    EXPECT_EQ(collector_.requests(), requests);
    // Still the three events of the first run: "development" and "no key" were not added, and
    // nothing was taken away.
    EXPECT_EQ(readQueueFile(queueFile()).events.size(), 3u) << "left for a run that may send";
}

}  // namespace
