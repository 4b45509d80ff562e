// Launch information across runs on real stored settings: the identifier stays, the launch data
// roll once per run, a stored time that does not parse counts as absent.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "engine/engine.h"
#include "engine/platform/fixed_device_facts.h"
#include "engine/settings.h"
#include "framework/player_info.h"
#include "tests/framework/framework_fixture.h"

namespace {

using NorrikPlugin::PlayerInfo;
using namespace std::chrono_literals;

// Lower-case hex digits in groups of 8, 4, 4, 4 and 12; capital letters do not match.
const std::regex kGuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");

// Plays several runs of the application inside one test: each launch() makes a new engine on the
// same folder, so only the stored settings carry over.
class PlayerInfoTest : public ::testing::Test {
  protected:
    // The test clock is static, so it is taken away again before another test runs.
    void TearDown() override { PlayerInfo::setClockForTests({}); }

    // One run of the application at `now` with `version`: its own engine on the same folder.
    std::unique_ptr<engine::Engine> launch(PlayerInfo::TimePoint now, const std::string& version,
                                           engine::ScreenSize screen = {1920, 1080}) {
        // The time is copied into the clock, which therefore stands still for the whole run and
        // allows exact comparisons.
        PlayerInfo::setClockForTests([now] { return now; });
        engine::DeviceFactValues values;
        values.applicationVersion = version;
        values.applicationId = "com.tiddlekin.train";
        values.screen = screen;
        values.persistentDataPath = dir_.path();
        // The platform gets only a raw pointer, so the fixture owns the device facts. A second
        // launch() replaces them, which is why the tests end one engine's block before starting
        // the next.
        device_ = std::make_unique<engine::FixedDeviceFacts>(values);
        engine::Platform platform;
        platform.device = device_.get();
        engine::EngineConfig config;
        config.dataDir = dir_.path();
        return std::make_unique<engine::Engine>(config, platform);
    }
    // Opens the file anew on each call, so it sees what has reached the disk, not what an engine
    // holds in memory.
    std::string stored(const char* key) {
        return engine::Settings(dir_.path() / "settings.json").getString(key);
    }

    tk_test::TempDir dir_;
    std::unique_ptr<engine::FixedDeviceFacts> device_;
    // Midnight at the start of 2026 in UTC, as the parsing test below confirms.
    const PlayerInfo::TimePoint t0_ = std::chrono::system_clock::from_time_t(1767225600);
};

// With no earlier run, the first, last and current launch all take the present time and version.
TEST_F(PlayerInfoTest, FirstLaunchMakesAnIdentifierAndEqualTimes) {
    auto e = launch(t0_, "1.0");
    PlayerInfo& info = PlayerInfo::GetPlayerInfo(*e);
    EXPECT_EQ(&info, &PlayerInfo::GetPlayerInfo(*e)) << "one per engine";
    EXPECT_TRUE(std::regex_match(info.userID, kGuid)) << info.userID;
    EXPECT_TRUE(std::regex_match(info.deviceID, kGuid)) << info.deviceID;
    EXPECT_NE(info.userID, info.deviceID);
    EXPECT_EQ(info.firstLaunchTime, t0_);
    EXPECT_EQ(info.lastLaunchTime, t0_);
    EXPECT_EQ(info.currentLaunchTime, t0_);
    EXPECT_EQ(info.firstLaunchVersion, "1.0");
    EXPECT_EQ(info.lastLaunchVersion, "1.0");
    EXPECT_EQ(info.currentLaunchVersion, "1.0");
    // The engine is still alive here, so the values must be written when the information is asked
    // for, not at shutdown.
    EXPECT_EQ(stored("userID"), info.userID);
    EXPECT_EQ(stored("currentLaunchTime"), PlayerInfo::formatLocalTime(t0_));
}

// Run 1 stores last and current as t0. Run 2 moves t0 into last and stores t0 + 24h as current.
// Run 3 reads last as t0 into its field, then stores t0 + 24h as last. The field and the stored
// value therefore differ by one launch.
TEST_F(PlayerInfoTest, LaterLaunchesRollThePreviousOneIntoLast) {
    std::string user;
    {
        auto e = launch(t0_, "1.0");
        user = PlayerInfo::GetPlayerInfo(*e).userID;
    }
    {
        auto e = launch(t0_ + 24h, "1.0");
        // Called only for its effect: asking for the information is what rolls the launch data.
        PlayerInfo::GetPlayerInfo(*e);
    }
    auto e = launch(t0_ + 48h, "2.0");
    const PlayerInfo& third = PlayerInfo::GetPlayerInfo(*e);
    EXPECT_EQ(third.userID, user);
    EXPECT_EQ(third.firstLaunchTime, t0_);
    EXPECT_EQ(third.lastLaunchTime, t0_) << "the field keeps the launch before the previous one";
    EXPECT_EQ(third.currentLaunchTime, t0_ + 48h);
    EXPECT_EQ(stored("lastLaunchTime"), PlayerInfo::formatLocalTime(t0_ + 24h));
    EXPECT_EQ(stored("firstLaunchVersion"), "1.0");
    EXPECT_EQ(stored("lastLaunchVersion"), "1.0");
    EXPECT_EQ(stored("currentLaunchVersion"), "2.0");
}

// Starting and ending an engine must not count as a launch by itself. The whole file is compared,
// so a change to any setting would be seen.
TEST_F(PlayerInfoTest, ARunThatNeverAsksLeavesTheStoredValues) {
    {
        auto e = launch(t0_, "1.0");
        PlayerInfo::GetPlayerInfo(*e);
    }
    const std::string before = tk_test::readFile(dir_.path() / "settings.json");
    { auto e = launch(t0_ + 1h, "1.0"); }
    EXPECT_EQ(tk_test::readFile(dir_.path() / "settings.json"), before);
}

TEST_F(PlayerInfoTest, StoredTimesThatDoNotParseCountAsAbsent) {
    {
        // Written and closed before the engine exists, so that the engine finds these texts when
        // it starts.
        engine::Settings s(dir_.path() / "settings.json");
        s.setString("firstLaunchTime", "24/12/2026 13:44:41");       // another culture's form
        s.setString("lastLaunchTime", "2026-02-31T10:00:00+01:00");  // no such day
        s.setString("currentLaunchTime", "");
        s.save();
    }
    auto e = launch(t0_, "1.0");
    const PlayerInfo& info = PlayerInfo::GetPlayerInfo(*e);
    EXPECT_EQ(info.firstLaunchTime, t0_);
    EXPECT_EQ(info.lastLaunchTime, t0_);
    // The unusable text is also replaced on disk, so the next run finds a time it can read.
    EXPECT_EQ(stored("firstLaunchTime"), PlayerInfo::formatLocalTime(t0_));
}

TEST(PlayerInfoTime, TextFormReadsBackAndRejectsOtherForms) {
    // 3723 seconds are 1 h 2 min 3 s. The three parts differ, so a mix-up between them would
    // change the result.
    const auto t = std::chrono::system_clock::from_time_t(1767225600 + 3723);
    const std::string text = PlayerInfo::formatLocalTime(t);
    // 19 characters of date and time plus 6 of offset, such as "+01:00". The length is the same in
    // every time zone, unlike the text.
    EXPECT_EQ(text.size(), 25u) << text;
    EXPECT_EQ(PlayerInfo::parseLocalTime(text), t);
    // The offset is taken off the local time: 01:00 at +01:00 is midnight UTC. Below, 23:30 at
    // -00:30 gains half an hour and crosses into the new year.
    EXPECT_EQ(PlayerInfo::parseLocalTime("2026-01-01T01:00:00+01:00"),
              std::chrono::system_clock::from_time_t(1767225600));
    EXPECT_EQ(PlayerInfo::parseLocalTime("2025-12-31T23:30:00-00:30"),
              std::chrono::system_clock::from_time_t(1767225600));
    // The form is strict: an offset is required and "Z" does not replace it, hour 24 and month 13
    // are refused, and so is a trailing space.
    for (const char* bad : {"", "2026-01-01", "2026-01-01T00:00:00Z", "2026-13-01T00:00:00+00:00",
                            "2026-01-01 00:00:00+00:00", "2026-01-01T24:00:00+00:00",
                            "x026-01-01T00:00:00+00:00", "2026-01-01T00:00:00+00:00 "}) {
        EXPECT_FALSE(PlayerInfo::parseLocalTime(bad)) << bad;
    }
}

// Checks by position, so moving or inserting a field fails here even if the names stay the same.
TEST_F(PlayerInfoTest, TheFormHasItsElevenFieldsInOrder) {
    // The screen is taller than wide, which makes the orientation "Portrait".
    auto e = launch(t0_, "3.1", {1080, 2340});
    const PlayerInfo& info = PlayerInfo::GetPlayerInfo(*e);
    const PlayerInfo::Form form = info.GetPlayerData();
    const std::vector<std::string> names = {"userID",
                                            "bundleIdentifier",
                                            "appVersion",
                                            "localization",
                                            "deviceModel",
                                            "deviceUniqueIdentifier",
                                            "operatingSystem",
                                            "orientation",
                                            "screenWidthInPixels",
                                            "screenHeightInPixels",
                                            "os"};
    // Must stop the test on a mismatch, because the lines below index the form up to 10.
    ASSERT_EQ(form.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(form[i].first, names[i]);
    EXPECT_EQ(form[0].second, info.userID);
    EXPECT_EQ(form[1].second, "com.tiddlekin.train");
    EXPECT_EQ(form[2].second, "3.1");
    EXPECT_EQ(form[5].second, info.deviceID) << "the app's own identifier, not the device's";
    EXPECT_EQ(form[5].second, stored("deviceID"));
    EXPECT_EQ(form[7].second, "Portrait");
    EXPECT_EQ(form[8].second, "1080");
    EXPECT_EQ(form[9].second, "2340");
    EXPECT_EQ(form[10].second, "android");
}

}  // namespace
