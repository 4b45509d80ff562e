/*
 * Checks the analytics client from the logged event to the queue file on disk, which the tests
 * read back with readQueueFile. Each test builds a client on a path inside its own temporary
 * folder, gives it a key with initialise() and then logs events. A process-wide observer sees the
 * events as well, even when nothing can be written. The tests cover ids and numbering, size
 * limits, a client without a key, a queue that cannot be opened, and switching reporting off and
 * on.
 */
#include "framework/analytics/analytics_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "framework_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using NorrikPlugin::Analytics::AnalyticsClient;
using NorrikPlugin::Analytics::EventParams;
using NorrikPlugin::Analytics::readQueueFile;
using tk_test::readFile;
using tk_test::TempDir;

namespace {

constexpr const char* kKey = "QT4WB8ZLRP2HDK6NVY3C";
// A fixed time in milliseconds that replaces the real clock, so the stored times can be compared
// exactly.
constexpr std::int64_t kWallMs = 1766563200123;

int warnings(const LogCapture& log) {
    // Errors count too, so a test that expects zero also fails when a problem is logged at the
    // higher level.
    return static_cast<int>(std::count_if(
        log.lines().begin(), log.lines().end(),
        [](const auto& l) { return l.level == LogLevel::Warning || l.level == LogLevel::Error; }));
}

bool isHex32(const std::string& s) {
    // Lowercase digits only: an id written with A to F would fail.
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class AnalyticsClientTest : public ::testing::Test {
  protected:
    // The observer is static and the tests' lambdas capture locals by reference. Without this
    // reset, a client in a later test would call into variables that no longer exist.
    void TearDown() override { AnalyticsClient::setObserver(nullptr); }
    std::filesystem::path log() const { return dir_.path() / "data" / "analytics-events.jsonl"; }
    AnalyticsClient::Options options() const {
        AnalyticsClient::Options o;
        o.wallClock = [] { return kWallMs; };
        return o;
    }

    TempDir dir_;
};

TEST_F(AnalyticsClientTest, QueuesEachEventWithARandomIdASequenceNumberAndTheTime) {
    std::vector<std::pair<std::string, EventParams>> observed;
    AnalyticsClient::setObserver(
        [&](const std::string& name, const EventParams& p) { observed.emplace_back(name, p); });
    // Starts before the client exists, so the search for the key further down also covers what the
    // constructor and initialise() log.
    LogCapture capture;
    {
        // The inner scope destroys the client before the file is read, so the checks see what
        // outlives it and not its state in memory.
        AnalyticsClient client(log(), {}, options());
        client.initialise(kKey);
        EXPECT_FALSE(client.idle());
        client.logEvent("Game Started");
        // The quotes inside the value have to be escaped in the file and come back unchanged when
        // it is read.
        client.logEvent("No of Objects Clicked", EventParams{{"Action", "21-40"}, {"b", "\"q\""}});
        client.logEvent("Level", true);
        client.logEvent("Level", false);
    }
    const auto queue = readQueueFile(log());
    ASSERT_EQ(queue.events.size(), 4u);
    EXPECT_TRUE(isHex32(queue.installId)) << queue.installId;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < queue.events.size(); ++i) {
        // Sequence numbers start at 1, so the event at index 0 has number 1 and the fourth has 4.
        EXPECT_EQ(queue.events[i].seq, i + 1);
        EXPECT_TRUE(isHex32(queue.events[i].id)) << queue.events[i].id;
        EXPECT_EQ(queue.events[i].timeMs, kWallMs);
        // A set drops duplicates, so its size reaches 4 only if no two events share an id.
        ids.insert(queue.events[i].id);
    }
    EXPECT_EQ(ids.size(), 4u) << "every event has its own id";
    EXPECT_EQ(queue.events[0].name, "Game Started");
    EXPECT_TRUE(queue.events[0].params.empty());
    EXPECT_FALSE(queue.events[0].timed);
    EXPECT_EQ(queue.events[1].params, (EventParams{{"Action", "21-40"}, {"b", "\"q\""}}));
    EXPECT_TRUE(queue.events[2].timed);
    EXPECT_FALSE(queue.events[3].timed);

    const std::string text = readFile(log());
    EXPECT_EQ(text.find(kKey), std::string::npos) << "the app key never reaches the queue";
    for (const auto& line : capture.lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos);
    EXPECT_EQ(warnings(capture), 0);
    ASSERT_EQ(observed.size(), 4u);
    EXPECT_EQ(observed[1].second.at("Action"), "21-40");
}

TEST_F(AnalyticsClientTest, EventsOverTheLimitsAreTrimmedOrDroppedWithOneLine) {
    EventParams many;
    // Makes 30 distinct keys, ten more than the 20 that are kept.
    for (int i = 0; i < 30; ++i) many["k" + std::to_string(100 + i)] = "v";
    // "é" is two bytes: a cut never splits it.
    std::string longValue = std::string(255, 'x') + "\xc3\xa9";
    struct Case {
        const char* label;
        std::string name;
        EventParams params;
        bool kept;
        std::string expectedName;
        std::size_t expectedParams;
    };
    // The limits show in the expected values: names are cut to 64 bytes and parameters to 20 per
    // event, while keys may have 40 bytes and values 256. An event without a name is dropped
    // whole.
    const std::vector<Case> cases = {
        {"fits", "Game Started", {{"Action", "1-5"}}, true, "Game Started", 1},
        {"long name", std::string(100, 'n'), {}, true, std::string(64, 'n'), 0},
        {"too many parameters", "many", many, true, "many", 20},
        {"long key", "key", {{std::string(50, 'k'), "v"}}, true, "key", 1},
        {"long value at a character boundary", "value", {{"url", longValue}}, true, "value", 1},
        {"no name", "", {{"a", "1"}}, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one path, so the queue of the case before has to go first; otherwise the
        // count of exactly one event below would fail. On the first pass there is no file, and
        // remove simply returns false.
        std::filesystem::remove(log());
        AnalyticsClient client(log(), {}, options());
        client.initialise(kKey);
        // Created after initialise(), so only lines caused by logEvent() are counted.
        LogCapture capture;
        client.logEvent(c.name, c.params);
        const auto queue = readQueueFile(log());
        // The expected count depends on the label text: "fits" is the one case without a warning,
        // so renaming it changes what is checked. Dropping an event also logs one line, just as
        // trimming does.
        EXPECT_EQ(warnings(capture), std::string(c.label) == "fits" ? 0 : 1);
        if (!c.kept) {
            EXPECT_TRUE(queue.events.empty());
            continue;
        }
        ASSERT_EQ(queue.events.size(), 1u);
        EXPECT_EQ(queue.events[0].name, c.expectedName);
        EXPECT_EQ(queue.events[0].params.size(), c.expectedParams);
        for (const auto& [k, v] : queue.events[0].params) {
            EXPECT_LE(k.size(), 40u);
            EXPECT_LE(v.size(), 256u);
        }
    }
    AnalyticsClient client(log(), {}, options());
    client.initialise(kKey);
    client.logEvent("value", EventParams{{"url", longValue}});
    // The value has 255 + 2 = 257 bytes. A plain cut at 256 would keep the first half of the
    // two-byte character, so the cut moves back to 255. The loop above checks only the upper
    // bound, which is why the exact text is compared here.
    EXPECT_EQ(readQueueFile(log()).events.back().params.at("url"), std::string(255, 'x'));
}

// An idle client writes nothing, but the observer (the runner's trace) still sees what it got.
TEST_F(AnalyticsClientTest, WithoutAKeyTheClientIsIdle) {
    int observed = 0;
    AnalyticsClient::setObserver([&](const std::string&, const EventParams&) { ++observed; });
    AnalyticsClient client(log(), {}, options());
    client.logEvent("before initialise");
    client.initialise("");
    EXPECT_TRUE(client.idle());
    client.logEvent("plain");
    client.logEvent("params", EventParams{{"a", "1"}});
    client.logEvent("timed", true);
    EXPECT_FALSE(std::filesystem::exists(log()));
    // All four calls count, including the one made before initialise(), so the observer is told
    // whether or not the client is idle.
    EXPECT_EQ(observed, 4);
}

TEST_F(AnalyticsClientTest, UnwritableQueueWarnsOnceAndStillReachesTheObserver) {
    // Opening a directory for writing as a file fails even for a privileged user, which makes this
    // steadier than removing permissions.
    std::filesystem::create_directories(log());  // a folder where the file should be
    int observed = 0;
    AnalyticsClient::setObserver([&](const std::string&, const EventParams&) { ++observed; });
    LogCapture capture;
    AnalyticsClient client(log(), {}, options());
    client.initialise(kKey);
    client.logEvent("one");
    client.logEvent("two");
    // Two events but one line: the failure is reported once and not again for each event.
    EXPECT_EQ(capture.count("Analytics: cannot open"), 1);
    EXPECT_EQ(observed, 2);
    EXPECT_EQ(client.queue().size(), 2u) << "kept for this run";
}

// Reporting off deletes the queue and its install id; on again starts afresh.
TEST_F(AnalyticsClientTest, ReportingOffDeletesTheQueueAndOnAgainStartsANewInstall) {
    AnalyticsClient client(log(), {}, options());
    client.initialise(kKey);
    client.logEvent("before");
    // Read from the file while the client is still alive, so the event has to be on disk once
    // logEvent() returns.
    const std::string install = readQueueFile(log()).installId;
    client.setReporting(false);
    EXPECT_FALSE(std::filesystem::exists(log()));
    client.logEvent("while off");
    EXPECT_FALSE(std::filesystem::exists(log()));
    // An event logged while reporting is off is discarded and not held back, so switching it on
    // again cannot send it later.
    EXPECT_TRUE(client.queue().empty());

    client.setReporting(true);
    client.logEvent("on again");
    const auto queue = readQueueFile(log());
    ASSERT_EQ(queue.events.size(), 1u);
    EXPECT_EQ(queue.events[0].name, "on again");
    // Numbering starts over together with the new install id; continuing the old count would tie
    // the new install to the earlier one.
    EXPECT_EQ(queue.events[0].seq, 1u);
    EXPECT_NE(queue.installId, install);

    client.resetInstallId();
    client.logEvent("reset");
    const auto reset = readQueueFile(log());
    // A single event means that the reset also removed "on again" from the file, so events of two
    // installs are never mixed in it.
    ASSERT_EQ(reset.events.size(), 1u);
    EXPECT_NE(reset.installId, queue.installId);
}

}  // namespace
