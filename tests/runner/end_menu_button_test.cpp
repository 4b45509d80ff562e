// The end menu of the list-based ride TrainS1, pressed through scripted input once it has
// opened: "Back" reports its event and asks for "Home", which is not part of the game yet (a
// clear error line, and the ride goes on); "Again" loads the ride anew.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;
using tk_test::readTrace;

// Button centres in screen pixels at 1920x1080 (the canvas's reference size): the menu sits
// in the middle, "Again" 160 pixels left of it and "Back" 160 pixels right.
constexpr double kAgainX = 800, kBackX = 1120, kMenuY = 540;

class EndMenuButtonTest : public ::testing::Test {
  protected:
    std::vector<std::string> args(const std::string& trace, const std::string& seconds) {
        return {"--headless",
                "--scene",
                "TrainS1",
                "--seconds",
                seconds,
                "--seed",
                "1",
                "--screen",
                "1920x1080",
                "--trace",
                (dir_ / trace).string(),
                "--data-dir",
                (dir_ / "data").string(),
                "--autoplay",
                "--quiet"};
    }
    int run(const std::vector<std::string>& a) {
        std::ostringstream out, err;
        const int status = runMain(a, out, err);
        EXPECT_EQ(err.str(), "");
        return status;
    }
    tk_test::TempDir dir_{"end-menu"};
};

// A press and its release in one frame: a click the stand-in child cannot come between.
void click(std::ofstream& script, double t, double x, double y) {
    for (const char* type : {"down", "up"}) {
        script << json{{"t", t}, {"type", type}, {"x", x}, {"y", y}}.dump() << "\n";
    }
}

TEST_F(EndMenuButtonTest, BackReportsAndKeepsTheRideAgainReloadsIt) {
    // The ride as the seed plays it, to learn when the menu opens.
    ASSERT_EQ(run(args("ride.jsonl", "300")), kExitOk);
    double menu = -1.0;
    for (const json& line : readTrace(dir_ / "ride.jsonl")) {
        if (line["ev"] == "log" && line["text"] == "GameController: end menu shown")
            menu = line["t"];
    }
    ASSERT_GE(menu, 0.0) << "the end menu never opened";

    // The same ride with presses on the open menu: "Back", then "Again".
    const double back = menu + 0.5, again = menu + 1.5;
    {
        std::ofstream script(dir_ / "presses.jsonl");
        click(script, back, kBackX, kMenuY);
        click(script, again, kAgainX, kMenuY);
    }
    auto pressed = args("pressed.jsonl", std::to_string(menu + 3.0));
    pressed.insert(pressed.end(), {"--input", (dir_ / "presses.jsonl").string()});
    ASSERT_EQ(run(pressed), kExitOk);

    std::vector<std::string> afterMenu;  // what happened from the first press on
    int scenes = 0;
    double reloaded = -1.0;
    for (const json& line : readTrace(dir_ / "pressed.jsonl")) {
        const double t = line["t"];
        if (line["ev"] == "scene" && ++scenes == 2) reloaded = t;
        if (t < back - 1e-9) continue;
        if (line["ev"] == "analytics")
            afterMenu.push_back("event " + line["name"].get<std::string>());
        if (line["ev"] == "log" && line["level"] != "debug") {
            afterMenu.push_back(line["level"].get<std::string>() + " " +
                                line["text"].get<std::string>());
        }
        if (line["ev"] == "log" && line["text"] == "sceneName to load......... TrainS1") {
            afterMenu.push_back("debug " + line["text"].get<std::string>());
        }
        if (line["ev"] == "scene") afterMenu.push_back("scene " + line["name"].get<std::string>());
    }
    ASSERT_GE(afterMenu.size(), 4u);
    EXPECT_EQ(afterMenu[0], "event Home Button Pressed");
    EXPECT_EQ(afterMenu[1].rfind("error Cannot load scene \"Home\": no scene named \"Home\"", 0),
              0u)
        << afterMenu[1];
    EXPECT_EQ(afterMenu[2], "debug sceneName to load......... TrainS1");
    EXPECT_EQ(afterMenu[3], "scene TrainS1");
    // The reload takes effect at the end of the frame of the press on "Again".
    EXPECT_NEAR(reloaded, again, 1.0 / 60.0 + 1e-6);
}

}  // namespace
