#include "framework/analytics/analytics_client.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "framework_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using NorrikPlugin::Analytics::AnalyticsClient;
using NorrikPlugin::Analytics::EventParams;
using NorrikPlugin::Analytics::LoggedEvent;
using NorrikPlugin::Analytics::readEventLog;
using tk_test::readFile;
using tk_test::TempDir;
using tk_test::writeFile;

namespace {

constexpr const char* kKey = "QT4WB8ZLRP2HDK6NVY3C";

class AnalyticsClientTest : public ::testing::Test {
  protected:
    void TearDown() override { AnalyticsClient::setObserver(nullptr); }
    std::filesystem::path log() const { return dir_.path() / "data" / "analytics-events.jsonl"; }

    TempDir dir_;
    double now_ = 0.0;
    AnalyticsClient::Clock clock_ = [this] { return now_; };
};

TEST_F(AnalyticsClientTest, WritesOneLinePerEventAndReadsThemBack) {
    std::vector<std::pair<std::string, EventParams>> observed;
    AnalyticsClient::setObserver(
        [&](const std::string& name, const EventParams& p) { observed.emplace_back(name, p); });
    LogCapture capture;
    {
        AnalyticsClient client(log(), clock_);
        client.initialise(kKey);
        EXPECT_FALSE(client.idle());
        client.logEvent("Game Started");
        now_ = 2.5;
        client.logEvent("No of Objects Clicked", EventParams{{"Action", "21-40"}, {"b", "\"q\""}});
        now_ = 3.0;
        client.logEvent("Level", true);
        client.logEvent("Level", false);
    }
    const auto events = readEventLog(log());
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "Game Started");
    EXPECT_TRUE(events[0].params.empty());
    EXPECT_FALSE(events[0].timed.has_value());
    EXPECT_EQ(events[1].t, 2.5);
    EXPECT_EQ(events[1].params, (EventParams{{"Action", "21-40"}, {"b", "\"q\""}}));
    EXPECT_EQ(events[2].timed, std::optional<bool>(true));
    EXPECT_EQ(events[3].timed, std::optional<bool>(false));
    EXPECT_EQ(events[3].t, 3.0);

    const std::string text = readFile(log());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(text.find(kKey), std::string::npos) << "the app key never reaches the event log";
    for (const auto& line : capture.lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos);

    ASSERT_EQ(observed.size(), 4u);
    EXPECT_EQ(observed[1].first, "No of Objects Clicked");
    EXPECT_EQ(observed[1].second.at("Action"), "21-40");
}

TEST_F(AnalyticsClientTest, TornLastLineIsEndedAndSkipped) {
    {
        AnalyticsClient client(log(), clock_);
        client.initialise(kKey);
        client.logEvent("before");
    }
    // A crash in the middle of the next append.
    std::string text = readFile(log()) + R"({"t": 1.0, "name": "torn", "par)";
    writeFile(log(), text);
    {
        AnalyticsClient client(log(), clock_);
        client.initialise(kKey);
        client.logEvent("after", EventParams{{"k", "v"}});
        client.logEvent("again");
    }
    LogCapture capture;
    const auto events = readEventLog(log());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "before");
    EXPECT_EQ(events[1].name, "after");
    EXPECT_EQ(events[1].params.at("k"), "v");
    EXPECT_EQ(events[2].name, "again");
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.anyAt(LogLevel::Warning));
}

TEST_F(AnalyticsClientTest, ReaderSkipsEveryKindOfMalformedLineWithOneWarning) {
    std::filesystem::create_directories(log().parent_path());
    writeFile(log(),
              "{\"t\": 1, \"name\": \"ok\", \"params\": {}}\n"
              "not json\n"
              "{\"t\": 1, \"params\": {}}\n"
              "{\"t\": 1, \"name\": \"x\", \"params\": {\"n\": 3}}\n"
              "{\"t\": 1, \"name\": \"x\", \"timed\": \"yes\"}\n"
              "[1, 2]\n"
              "\n"
              "{\"t\": 2, \"name\": \"ok2\"}\n");
    LogCapture capture;
    const auto events = readEventLog(log());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "ok");
    EXPECT_EQ(events[1].name, "ok2");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].text.find("5 malformed"), std::string::npos);
    EXPECT_TRUE(readEventLog(dir_.path() / "missing.jsonl").empty());
}

// An idle client writes nothing, but the observer (the runner's trace) still sees what it got.
TEST_F(AnalyticsClientTest, WithoutAKeyTheClientIsIdle) {
    int observed = 0;
    AnalyticsClient::setObserver([&](const std::string&, const EventParams&) { ++observed; });
    AnalyticsClient client(log(), clock_);
    client.logEvent("before initialise");
    client.initialise("");
    EXPECT_TRUE(client.idle());
    client.logEvent("plain");
    client.logEvent("params", EventParams{{"a", "1"}});
    client.logEvent("timed", true);
    EXPECT_FALSE(std::filesystem::exists(log()));
    EXPECT_EQ(observed, 4);
}

TEST_F(AnalyticsClientTest, UnwritableLogWarnsOnceAndStillReachesTheObserver) {
    std::filesystem::create_directories(log());  // a folder where the file should be
    int observed = 0;
    AnalyticsClient::setObserver([&](const std::string&, const EventParams&) { ++observed; });
    LogCapture capture;
    AnalyticsClient client(log(), clock_);
    client.initialise(kKey);
    client.logEvent("one");
    client.logEvent("two");
    EXPECT_EQ(capture.count("Analytics: cannot open"), 1);
    EXPECT_EQ(observed, 2);
}

}  // namespace
