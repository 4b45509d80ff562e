// A whole headless session with the stand-in child and a one-minute play-time limit in the
// stored settings: splash, home, selection and a ride; the limit runs out mid ride, the ride
// still reaches its end platform, and there the train goes to sleep and the session stays in
// the station (the child finds no button leading on), with no error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;

TEST(PlayLimitRun, TheLimitEndsAnAutoplaySessionAsleepInTheStation) {
    tk_test::TempDir dir{"play-limit-run"};
    dir.write("data/settings.json", R"({"play_limit_minutes": 1})");
    std::ostringstream out, err;
    ASSERT_EQ(runMain({"--headless", "--seconds", "200", "--seed", "1", "--autoplay",
                       "--trace-state", "60", "--trace", (dir / "run.jsonl").string(), "--data-dir",
                       (dir / "data").string(), "--quiet"},
                      out, err),
              0);
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> scenes;
    double rideStart = -1.0, arrival = -1.0, asleep = -1.0, yawn = -1.0;
    bool partied = false;
    json last;
    double xOnceAsleep = 0.0;  // where the train stood when the driver yawned
    for (const json& line : tk_test::readTrace(dir / "run.jsonl")) {
        const double t = line["t"];
        if (line["ev"] == "scene") {
            scenes.push_back(line["name"]);
            if (line["name"] == "TrainS2") rideStart = t;
        }
        if (line["ev"] == "log") {
            EXPECT_NE(line["level"], "error") << line.dump();
            const std::string text = line["text"];
            if (text == "Close to Platform") arrival = t;
            if (text.rfind("Bedtime: play time is up", 0) == 0) asleep = t;
            if (text == "Bedtime: the driver yawns") yawn = t;
            if (text == "RideCelebration: the ride has ended") partied = true;
        }
        if (line["ev"] == "state") {
            last = line;
            if (yawn >= 0.0 && t < yawn + 60.0) xOnceAsleep = line["body_x"];
        }
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "Home", "SelectionScreen", "TrainS2"}));
    // The minute ran out during the ride, which went on to its end platform all the same.
    ASSERT_GE(rideStart, 0.0);
    EXPECT_LT(rideStart, 60.0);
    ASSERT_GE(arrival, 60.0);
    ASSERT_GE(asleep, arrival);
    EXPECT_LT(asleep, arrival + 0.5);
    EXPECT_FALSE(partied);
    // The driver yawned when the train had rolled to a stop at the platform, and it stayed.
    ASSERT_GT(yawn, asleep);
    EXPECT_LT(yawn, asleep + 15.0);
    // Still at the station at the end, long after the child would have pressed on.
    ASSERT_TRUE(last.is_object());
    EXPECT_GT(static_cast<double>(last["t"]), asleep + 60.0);
    EXPECT_EQ(last["GameManager.isEnd"], true);
    EXPECT_NEAR(static_cast<double>(last["body_x"]), xOnceAsleep, 0.05);
}

}  // namespace
