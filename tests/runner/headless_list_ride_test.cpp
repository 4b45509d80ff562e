// The list-based ride TrainS1 run headless with the stand-in child: the ride reaches the end
// platform, the end menu follows five seconds after arrival and never because of a signal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;
using tk_test::readFile;
using tk_test::readTrace;

// Plays the TrainS1 scene through runMain in this process and judges it by the JSON lines left in
// a trace file. The fixture builds the argument list, runRide executes it and hands back the exit
// status, and the tests then read the trace or the error text. One test times the end menu against
// the arrival, one compares two runs of a single seed as text, and one removes a field from a copy
// of the content and expects the load to be refused. Trace, data folder and edited content all
// live under the fixture's temporary folder.
int runRide(std::vector<std::string> args, std::string* err = nullptr) {
    std::ostringstream out, errors;
    const int status = runMain(args, out, errors);
    if (err != nullptr) *err = errors.str();
    return status;
}

class HeadlessListRideTest : public ::testing::Test {
  protected:
    // The position of the entries matters: a caller replaces index 4, the value after --seconds,
    // so further options belong behind it.
    std::vector<std::string> rideArgs(const std::string& trace, const std::string& seed) {
        return {"--headless",
                "--scene",
                "TrainS1",
                "--seconds",
                "300",
                "--seed",
                seed,
                "--trace",
                (dir_ / trace).string(),
                "--data-dir",
                (dir_ / "data").string(),
                "--trace-state",
                "60",
                "--autoplay",
                "--quiet"};
    }
    tk_test::TempDir dir_{"list-ride"};
};

TEST_F(HeadlessListRideTest, EndMenuFollowsArrivalByFiveSecondsNotASignal) {
    ASSERT_EQ(runRide(rideArgs("ride.jsonl", "1")), kExitOk);
    double arrival = -1.0, menu = -1.0, lastSignalClear = -1.0;
    int menus = 0, endPlatforms = 0;
    bool endSetOnArrival = false;
    int scenes = 0;
    for (const json& line : readTrace(dir_ / "ride.jsonl")) {
        const std::string ev = line["ev"];
        const double t = line["t"];
        if (ev == "scene" && ++scenes > 1) break;  // only the first ride: a button may replay it
        if (ev == "spawn" && line["name"] == "EndPlatform(Clone)") ++endPlatforms;
        if (ev == "log") {
            const std::string text = line["text"];
            // Keeps the first arrival only, whereas lastSignalClear moves on to the latest
            // clearing, so comparing the two covers every signal of the ride.
            if (text == "Close to Platform" && arrival < 0.0) arrival = t;
            if (text == "Signal cleared") lastSignalClear = t;
            if (text == "GameController: end menu shown") {
                ++menus;
                menu = t;
            }
        }
        // Accepts any state line from the arrival on, since state is sampled at intervals and need
        // not fall on the arrival frame.
        if (ev == "state" && arrival >= 0.0 && line["GameManager.isEnd"] == true) {
            endSetOnArrival = true;
        }
    }
    EXPECT_EQ(endPlatforms, 1);
    ASSERT_GE(arrival, 0.0) << "the train never reached the end platform";
    EXPECT_TRUE(endSetOnArrival);
    // The ride holds at signals on the way, and none of them opened the menu.
    EXPECT_GE(lastSignalClear, 0.0) << "no signal on the ride";
    EXPECT_LT(lastSignalClear, arrival);
    ASSERT_EQ(menus, 1);
    // Seen by the builder in the frame after arrival, then five seconds of game time.
    EXPECT_GE(menu, arrival + 5.0);
    // Two frames of slack at 60 a second: an arrival at 100 s allows a menu from 105 s to about
    // 105.033 s.
    EXPECT_LE(menu, arrival + 5.0 + 2.0 / 60.0);
}

TEST_F(HeadlessListRideTest, SameSeedGivesTheSameTrace) {
    for (const char* trace : {"a.jsonl", "b.jsonl"}) {
        auto args = rideArgs(trace, "7");
        args[4] = "40";  // --seconds
        ASSERT_EQ(runRide(args), kExitOk);
    }
    const std::string a = readFile(dir_ / "a.jsonl");
    // Two empty traces would be equal as well, so the first must be shown to hold logged text.
    EXPECT_NE(a.find("str :: "), std::string::npos);
    EXPECT_EQ(a, readFile(dir_ / "b.jsonl"));
}

TEST_F(HeadlessListRideTest, RideWithoutClosingSegmentIsRejectedAtLoad) {
    const std::filesystem::path content = dir_ / "content";
    // The edit is made in a full copy, which leaves the content in the source tree untouched.
    std::filesystem::copy(std::string(TK_SOURCE_DIR) + "/content", content,
                          std::filesystem::copy_options::recursive);
    json scene = json::parse(readFile(content / "scenes" / "TrainS1.json"));
    for (json& object : scene["objects"]) {
        if (!object.contains("components")) continue;
        for (json& c : object["components"]) {
            // Erases the field but keeps the component, so that the load gets as far as checking
            // lastBg.
            if (c["type"] == "GameController") c.erase("lastBg");
        }
    }
    dir_.write("content/scenes/TrainS1.json", scene.dump(2));
    auto args = rideArgs("bad.jsonl", "1");
    args.insert(args.end(), {"--content", content.string()});
    // Has to exist before the run: the field's message is looked for in the log, while err need
    // only name the scene.
    engine::LogCapture log;
    std::string err;
    EXPECT_EQ(runRide(args, &err), kExitBadContent);
    EXPECT_NE(err.find("TrainS1"), std::string::npos) << err;
    EXPECT_TRUE(
        log.contains("object \"GameController\" component \"GameController\": field "
                     "\"lastBg\": no template set"));
}

}  // namespace
