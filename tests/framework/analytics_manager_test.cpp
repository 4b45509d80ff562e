/*
 * Drives the analytics manager inside a whole engine and checks what ends up in the event file on
 * disk. The fixture fetches the manager from the plugin manager of the current engine, tests
 * report through LogEvent, and readQueueFile(eventLog()) parses the result, so the evidence is the
 * file and not the manager's memory. Some tests replace the engine halfway to act as a development
 * build, a build without a key or the next launch. A configuration override has to be in place
 * before that new engine is made.
 */
#include "framework/analytics/analytics_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "framework/plugin_manager.h"
#include "framework_fixture.h"

using engine::LogCapture;
using NorrikPlugin::NorrikPluginConfig;
using NorrikPlugin::PluginManager;
using NorrikPlugin::Analytics::AnalyticsManager;
using NorrikPlugin::Analytics::EventParams;
using NorrikPlugin::Analytics::readQueueFile;

namespace {

class AnalyticsManagerTest : public tk_test::EngineTest {
  protected:
    // Looks the manager up again on each call instead of keeping a reference, so a test can
    // replace the engine and go on calling analytics() to reach the new one.
    AnalyticsManager& analytics() {
        PluginManager* manager = PluginManager::Instance(engine());
        EXPECT_NE(manager, nullptr);
        EXPECT_NE(manager->analytics(), nullptr);
        return *manager->analytics();
    }
};

TEST_F(AnalyticsManagerTest, ParameterListsBecomeMaps) {
    struct Case {
        const char* name;
        std::vector<std::string> list;
        EventParams expected;
    };
    // A list alternates keys and values. In "three" the last key "b" has no value and is left out,
    // so {"a", "1", "b"} becomes {a: 1}. An empty key with an empty value is still an ordinary
    // pair.
    const std::vector<Case> cases = {
        {"four", {"a", "1", "b", "2"}, {{"a", "1"}, {"b", "2"}}},
        {"three", {"a", "1", "b"}, {{"a", "1"}}},
        {"none", {}, {}},
        {"empty texts", {"", ""}, {{"", ""}}},
    };
    for (const Case& c : cases) analytics().LogEvent(c.name, c.list);

    const auto events = readQueueFile(eventLog()).events;
    // One event per case, in the order logged. The size has to match before the loop below may
    // index both lists together.
    ASSERT_EQ(events.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(events[i].name, cases[i].name);
        EXPECT_EQ(events[i].params, cases[i].expected);
        EXPECT_FALSE(events[i].timed);
    }
}

TEST_F(AnalyticsManagerTest, RepeatedKeyDropsThatReportOnly) {
    LogCapture log;
    analytics().LogEvent("twice", std::vector<std::string>{"a", "1", "a", "2"});
    analytics().LogEvent("next", std::vector<std::string>{"a", "1"});
    const auto events = readQueueFile(eventLog()).events;
    // The repeated key rejects the whole report; neither "1" nor "2" is kept for "a". The report
    // after it is written as usual.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "next");
    EXPECT_EQ(events[0].params, (EventParams{{"a", "1"}}));
    EXPECT_EQ(log.count("repeated parameter"), 1);
}

TEST_F(AnalyticsManagerTest, PlainAndTimedEventsPassThrough) {
    engine().step();
    analytics().LogEvent("Game Started");
    analytics().LogEvent("timed", true);
    analytics().LogEvent("untimed", false);
    // LogEvent(name, {}) is the empty parameter list, not the timed flag.
    analytics().LogEvent("braces", {});
    const auto events = readQueueFile(eventLog()).events;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "Game Started");
    EXPECT_FALSE(events[0].timed);
    EXPECT_TRUE(events[1].timed);
    EXPECT_FALSE(events[2].timed);
    EXPECT_FALSE(events[3].timed);
}

TEST_F(AnalyticsManagerTest, ReportsRunInsideASequenceOnTheManager) {
    PluginManager* manager = PluginManager::Instance(engine());
    // Counted relative to what already runs, so other sequences in the engine do not disturb the
    // check.
    const std::size_t before = engine().sequences().running();
    analytics().LogEvent("x");
    // No frame has run between LogEvent and this read: the event is written during the call
    // itself.
    EXPECT_EQ(readQueueFile(eventLog()).events.size(), 1u) << "reported before LogEvent returns";
    EXPECT_EQ(engine().sequences().running(), before + 1) << "the sequence lingers one frame";
    engine().step();
    engine().step();
    EXPECT_EQ(engine().sequences().running(), before);
    EXPECT_EQ(PluginManager::Instance(engine()), manager);
}

TEST_F(AnalyticsManagerTest, DevelopmentBuildReportsNothing) {
    makeEngine(/*developmentBuild=*/true);
    int observed = 0;
    // The observer is set on the class, not on one client, and it captures a local by reference.
    // It therefore has to be removed again before this test returns.
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(
        [&](const std::string&, const EventParams&) { ++observed; });
    const std::size_t before = engine().sequences().running();
    analytics().LogEvent("plain");
    analytics().LogEvent("params", std::vector<std::string>{"a", "1"});
    analytics().LogEvent("timed", true);
    // A development build does not even start the reporting sequence, so the count is unchanged
    // without stepping a frame.
    EXPECT_EQ(engine().sequences().running(), before);
    EXPECT_FALSE(std::filesystem::exists(eventLog()));
    EXPECT_EQ(observed, 0);
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(nullptr);
}

TEST_F(AnalyticsManagerTest, EmptyKeyLeavesTheClientIdle) {
    // The old engine goes first and the override comes before makeEngine(), so the manager under
    // test is created with the cleared key in force.
    engine_.reset();
    auto values = NorrikPluginConfig::defaults();
    values.analyticsKey.clear();
    NorrikPluginConfig::overrideForTests(values);
    makeEngine();
    // An idle client still accepts the LogEvent calls below; they simply leave no file behind.
    EXPECT_TRUE(analytics().client().idle());
    analytics().LogEvent("plain");
    analytics().LogEvent("params", std::vector<std::string>{"a", "1"});
    analytics().LogEvent("timed", false);
    EXPECT_FALSE(std::filesystem::exists(eventLog()));
}

TEST_F(AnalyticsManagerTest, AppKeyIsNeverLoggedNorWritten) {
    LogCapture log;
    analytics().LogEvent("x", std::vector<std::string>{"k", "v"});
    const std::string key = NorrikPluginConfig::defaults().analyticsKey;
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(key), std::string::npos);
    EXPECT_EQ(tk_test::readFile(eventLog()).find(key), std::string::npos);
}

}  // namespace

namespace {

// A parent who turns reporting off: what was queued is gone, nothing more is queued, and the
// choice survives a restart until reporting is turned on again.
TEST_F(AnalyticsManagerTest, ReportingTurnedOffDeletesTheQueueAndStaysOff) {
    analytics().LogEvent("before");
    // Shows that there is a file to delete; without this the next check would also pass if nothing
    // had been queued.
    ASSERT_TRUE(std::filesystem::exists(eventLog()));
    analytics().setReportingEnabled(false);
    EXPECT_FALSE(std::filesystem::exists(eventLog()));
    analytics().LogEvent("while off");
    EXPECT_FALSE(std::filesystem::exists(eventLog()));

    makeEngine();  // the next launch, same data folder
    // The engine and its manager are new here, so the choice can only have come from the data
    // folder.
    EXPECT_FALSE(analytics().reportingEnabled());
    analytics().LogEvent("next launch");
    EXPECT_FALSE(std::filesystem::exists(eventLog()));

    analytics().setReportingEnabled(true);
    analytics().LogEvent("on again");
    const auto events = readQueueFile(eventLog()).events;
    // Just one event: neither "before" nor the reports made while reporting was off come back.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "on again");
}

}  // namespace
