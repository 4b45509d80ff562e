// The end menu of the list-based ride TrainS1, pressed through scripted input once it has
// opened: the back arrow reports the ride's tap statistics and opens the selection screen; the
// round arrow reports them too and loads the ride anew.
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
// in the middle, the round arrow 160 pixels left of it and the back arrow 160 pixels right.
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

TEST_F(EndMenuButtonTest, BackOpensTheSelectionAgainReloadsTheRideBothWithTheStatistics) {
    // The ride as the seed plays it, to learn when the menu opens.
    ASSERT_EQ(run(args("ride.jsonl", "300")), kExitOk);
    double menu = -1.0;
    for (const json& line : readTrace(dir_ / "ride.jsonl")) {
        if (line["ev"] == "log" && line["text"] == "GameController: end menu shown") {
            menu = line["t"];
            break;
        }
    }
    ASSERT_GE(menu, 0.0) << "the end menu never opened";

    const struct {
        double x;
        const char* sceneAfter;
    } presses[] = {{kBackX, "SelectionScreen"}, {kAgainX, "TrainS1"}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.sceneAfter);
        const double at = menu + 0.5;
        {
            std::ofstream script(dir_ / "presses.jsonl");
            click(script, at, p.x, kMenuY);
        }
        auto pressed = args("pressed.jsonl", std::to_string(menu + 1.0));
        pressed.insert(pressed.end(), {"--input", (dir_ / "presses.jsonl").string()});
        ASSERT_EQ(run(pressed), kExitOk);

        std::vector<std::string> afterPress;
        double loaded = -1.0;
        for (const json& line : readTrace(dir_ / "pressed.jsonl")) {
            const double t = line["t"];
            if (t < at - 1e-9) continue;
            if (line["ev"] == "analytics") {
                std::string text = "event " + line["name"].get<std::string>();
                for (const auto& [k, v] : line["params"].items()) {
                    text += " " + k + "=" + v.get<std::string>();
                }
                afterPress.push_back(text);
            }
            if (line["ev"] == "log" && line["level"] != "debug") {
                afterPress.push_back(line["level"].get<std::string>() + " " +
                                     line["text"].get<std::string>());
            }
            if (line["ev"] == "scene") {
                afterPress.push_back("scene " + line["name"].get<std::string>());
                if (loaded < 0.0) loaded = t;
            }
        }
        ASSERT_GE(afterPress.size(), 4u);
        EXPECT_EQ(afterPress[0].rfind("event No of Objects Clicked Action=", 0), 0u)
            << afterPress[0];
        EXPECT_EQ(afterPress[1].rfind("event Engine Tap TrainS1=", 0), 0u) << afterPress[1];
        EXPECT_EQ(afterPress[2].rfind("event Pipe Tap TrainS1=", 0), 0u) << afterPress[2];
        EXPECT_EQ(afterPress[3], std::string("scene ") + p.sceneAfter);
        // The load takes effect at the end of the frame of the press.
        EXPECT_NEAR(loaded, at, 1.0 / 60.0 + 1e-6);
    }
}

}  // namespace
