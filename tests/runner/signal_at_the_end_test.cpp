// A short list ride (one segment, then the end platform at x 30) with its signal beside the end
// of the track, headless with the stand-in child. Whether the hold is already running when the
// train arrives or starts after it, the hold's end leaves the ride's end going on (both flags
// stay up) and the end menu opens 5 s after the arrival; the three bodies passing the signal
// make one hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "ride/game_controller.h"
#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;

struct SignalPlace {
    const char* label;
    double x;            // the signal's x; the train counts as arrived beyond x 20
    bool stopBlocks;     // false: the run-in carries the train past the signal during the hold
    bool heldAtArrival;  // the hold is running when the train arrives
};

class SignalAtTheEndTest : public ::testing::TestWithParam<SignalPlace> {};

TEST_P(SignalAtTheEndTest, TheHoldsEndLeavesTheRidesEndGoingOn) {
    const SignalPlace& c = GetParam();
    tk_test::TempDir dir{"signal-end"};
    const std::filesystem::path content = dir / "content";
    std::filesystem::copy(std::string(TK_SOURCE_DIR) + "/content", content,
                          std::filesystem::copy_options::recursive);
    json scene = json::parse(tk_test::readFile(content / "scenes" / "TrainS1.json"));
    for (json& object : scene["objects"]) {
        if (object["name"] == "Signal") {
            object["position"] = {c.x, -3.5, 0};
            for (json& part : object["children"][0]["components"]) {
                if (part["type"] == "BoxCollider2D") part["isTrigger"] = !c.stopBlocks;
            }
        }
        if (!object.contains("components")) continue;
        for (json& part : object["components"]) {
            if (part["type"] != "GameController") continue;
            part["bgCOunt"] = 0;  // one segment, then the end platform
            part["common_bg"] = {{{"template", "meadow"}}};
        }
    }
    dir.write("content/scenes/TrainS1.json", scene.dump(2));

    RunOptions o;
    o.headless = true;
    o.scene = "TrainS1";
    o.contentDir = content;
    o.seconds = 14.0;
    o.seed = 2;
    o.autoplay = true;
    o.quiet = true;
    o.dataDir = dir / "data";
    o.traceFile = dir / "ride.jsonl";
    o.traceStateEvery = 6;
    std::ostringstream out, err;
    ASSERT_EQ(runHeadless(o, out, err), kExitOk) << err.str();

    std::optional<double> arrived, held, cleared, menu;
    bool flagsDropped = false;
    int scenes = 0, holds = 0;
    for (const json& line : tk_test::readTrace(o.traceFile)) {
        if (line["ev"] == "scene" && ++scenes > 1) break;  // only the first ride
        const double t = line["t"];
        if (line["ev"] == "log") {
            const std::string text = line["text"];
            if (!arrived && text == "Close to Platform") arrived = t;
            if (text == "ENter time") {
                ++holds;
                if (!held) held = t;
            }
            if (text == "Signal cleared") flagsDropped = true;
            if (text == "Signal cleared; the ride's end goes on") cleared = t;
            if (text == "GameController: end menu shown") menu = t;
        }
        if (line["ev"] == "state" && arrived && held) {
            flagsDropped = flagsDropped || !line["GameManager.isEnd"].get<bool>() ||
                           !line["GameController.isShowMenu"].get<bool>();
        }
    }
    ASSERT_TRUE(arrived.has_value());
    ASSERT_TRUE(held.has_value()) << "the train never reached the signal";
    EXPECT_EQ(holds, 1) << "one hold for the whole train, not one per body";
    EXPECT_EQ(*held < *arrived, c.heldAtArrival);
    ASSERT_TRUE(cleared.has_value());
    EXPECT_NEAR(*cleared - *held, 8.0, 2.0 / 60.0);
    EXPECT_FALSE(flagsDropped) << "the train went back to touch control after the arrival";
    ASSERT_TRUE(menu.has_value()) << "the end menu never opened";
    EXPECT_NEAR(*menu - *arrived, GameController::kMenuDelay, 2.0 / 60.0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SignalAtTheEndTest,
    ::testing::Values(SignalPlace{"HoldRunningAtTheArrival", 14.0, false, true},
                      SignalPlace{"HoldStartingAfterTheArrival", 26.0, true, false}),
    [](const ::testing::TestParamInfo<SignalPlace>& p) { return std::string(p.param.label); });

}  // namespace
