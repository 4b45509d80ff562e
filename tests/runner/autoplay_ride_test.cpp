// Both rides, headless with the autoplay child and the physical train: they reach the end
// platform by themselves, the train stays on the track, and a seed gives one trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/scene_manager.h"
#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;

class AutoplayRideTest : public ::testing::TestWithParam<const char*> {
  protected:
    int ride(const std::string& scene, const std::string& seconds, const std::string& seed,
             const std::string& trace) {
        std::ostringstream out, err;
        const int status =
            runMain({"--headless", "--scene", scene, "--seconds", seconds, "--seed", seed,
                     "--autoplay", "--trace-state", "30", "--trace", (dir_ / trace).string(),
                     "--data-dir", (dir_ / "data").string(), "--quiet"},
                    out, err);
        EXPECT_EQ(err.str(), "");
        return status;
    }
    std::vector<json> readTrace(const std::string& trace) {
        return tk_test::readTrace(dir_ / trace);
    }
    std::string readFile(const std::string& trace) { return tk_test::readFile(dir_ / trace); }

    tk_test::TempDir dir_{"autoplay-ride"};
};

TEST_P(AutoplayRideTest, ReachesTheEndPlatformOnItsOwnWithinTenMinutes) {
    const std::string scene = GetParam();
    ASSERT_EQ(ride(scene, "600", "1", "ride.jsonl"), 0);
    double arrival = -1.0, endAt = -1.0;
    int arrivals = 0;
    float lastX = 0.f;
    float restY = 0.f;
    // Live objects: the most in the ride's first minute, the most before the arrival, and at
    // the arrival. Elements the train has passed go, so the count does not keep climbing.
    std::size_t firstMinutePeak = 0, ridingPeak = 0, atArrival = 0;
    bool seenState = false;
    int scenes = 0;
    for (const json& line : readTrace("ride.jsonl")) {
        // Only the first ride: a press on the end menu may start another.
        if (line["ev"] == "scene" && ++scenes > 1) break;
        const double t = line["t"];
        if (line["ev"] == "log" && line["text"] == "Close to Platform") {
            ++arrivals;
            arrival = t;
        }
        if (line["ev"] != "state") continue;
        const float y = line["body_y"];
        const float x = line["body_x"];
        if (!seenState) {
            // The first sample has the train resting on the track at the start.
            restY = y;
            seenState = true;
        }
        if (endAt < 0.0 && line["GameManager.isEnd"] == true && arrival >= 0.0) endAt = t;
        const std::size_t objects = line["objects"];
        if (arrival < 0.0) {
            ridingPeak = std::max(ridingPeak, objects);
            if (t < 60.0) firstMinutePeak = std::max(firstMinutePeak, objects);
        } else if (atArrival == 0) {
            atArrival = objects;
        }
        if (arrival < 0.0) {
            // On the track all the way: never below it, never flying.
            EXPECT_GT(y, restY - 0.45f) << "at " << t;
            EXPECT_LT(y, restY + 0.55f) << "at " << t;
            EXPECT_GE(x, lastX - 1.f) << "the train does not roll back far, at " << t;
        }
        lastX = x;
    }
    EXPECT_EQ(arrivals, 1);
    ASSERT_GE(arrival, 0.0) << scene << " did not reach its end platform";
    EXPECT_LT(arrival, 600.0);
    EXPECT_GE(endAt, arrival);
    ASSERT_GT(firstMinutePeak, 0u);
    EXPECT_LE(atArrival, 2 * ridingPeak) << scene;
    EXPECT_LE(atArrival, 2 * firstMinutePeak)
        << scene << ": " << atArrival << " objects at the arrival, " << firstMinutePeak
        << " at most in the first minute";
    std::printf(
        "%s: live objects at most %zu in the first minute, %zu riding, %zu at the "
        "arrival\n",
        scene.c_str(), firstMinutePeak, ridingPeak, atArrival);
}

INSTANTIATE_TEST_SUITE_P(Rides, AutoplayRideTest,
                         ::testing::Values("TrainS2", "TrainS1", "TrainS3"));

TEST_F(AutoplayRideTest, SameSeedGivesTheSameRideAndAnotherSeedAnother) {
    ASSERT_EQ(ride("TrainS2", "30", "4", "a.jsonl"), 0);
    ASSERT_EQ(ride("TrainS2", "30", "4", "b.jsonl"), 0);
    ASSERT_EQ(ride("TrainS2", "30", "5", "c.jsonl"), 0);
    const std::string a = readFile("a.jsonl");
    EXPECT_NE(a.find("\"ev\":\"state\""), std::string::npos);
    EXPECT_EQ(a, readFile("b.jsonl"));
    EXPECT_NE(a, readFile("c.jsonl"));
}

// The drives brake and run in the first body they find; the shipped rides make it the engine.
TEST_P(AutoplayRideTest, TheEngineIsTheFirstBody) {
    registerGameComponents(engine::content::ComponentRegistry::global());
    engine::EngineConfig config;
    config.contentDir = std::string(TK_SOURCE_DIR) + "/content";
    config.dataDir = dir_ / "data";
    engine::Engine e(config);
    ASSERT_TRUE(e.content()->ok()) << e.content()->error();
    ASSERT_TRUE(e.scenes().loadSceneNow(GetParam()));
    const auto bodies = e.findAllWithTag("body");
    ASSERT_GE(bodies.size(), 3u);
    EXPECT_EQ(bodies.front()->name(), "body");
    for (std::size_t k = 1; k < bodies.size(); ++k) {
        EXPECT_LT(bodies[k]->transform().position().x, bodies[k - 1]->transform().position().x);
    }
}

}  // namespace
