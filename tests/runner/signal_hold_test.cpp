// The signals of the shipped rides, headless with autoplay: the train is held for 8 seconds,
// and the list-based ride's end menu opens only after the end platform, never at a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ride/game_controller.h"
#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;
using tk_test::readTrace;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kHold = 8.0;

double timeOf(const json& line) {
    return line["t"].get<double>();
}

bool isLog(const json& line, const std::string& text) {
    return line["ev"] == "log" && line["text"] == text;
}

class RideTrace : public ::testing::Test {
  protected:
    std::vector<json> ride(const std::string& scene) {
        RunOptions o;
        o.headless = true;
        o.scene = scene;
        o.seconds = 400.0;
        o.seed = 3;
        o.autoplay = true;
        o.quiet = true;
        o.dataDir = dir_ / "data";
        o.traceFile = dir_ / (scene + ".jsonl");
        o.traceStateEvery = 3;
        std::ostringstream out, err;
        EXPECT_EQ(runHeadless(o, out, err), kExitOk) << err.str();
        return readTrace(o.traceFile);
    }

    tk_test::TempDir dir_{"signal-hold"};
};

class SignalHoldTest : public RideTrace, public ::testing::WithParamInterface<const char*> {};

TEST_P(SignalHoldTest, AutoplayRideIsHeldEightSecondsAtItsSignal) {
    const std::vector<json> trace = ride(GetParam());
    // The first hold: the engine's entry, the stop object going, the arrival at the platform.
    const auto entry = std::find_if(trace.begin(), trace.end(),
                                    [](const json& l) { return isLog(l, "ENter=body"); });
    ASSERT_NE(entry, trace.end()) << "the train never reached a signal";
    const double entered = timeOf(*entry);
    const auto cleared = std::find_if(entry, trace.end(), [](const json& l) {
        return l["ev"] == "destroy" && l["name"] == "stop";
    });
    ASSERT_NE(cleared, trace.end());
    EXPECT_NEAR(timeOf(*cleared) - entered, kHold, 2 * kFrame);
    const auto arrived = std::find_if(cleared, trace.end(),
                                      [](const json& l) { return isLog(l, "Close to Platform"); });
    ASSERT_NE(arrived, trace.end()) << "the ride did not reach its end platform";

    // Held: both flags up, and the train stands at the stop once it has run up to it.
    std::optional<double> heldAt;
    double lo = 1e9, hi = -1e9;
    for (auto it = entry + 1; it != cleared; ++it) {
        if ((*it)["ev"] != "state") continue;
        SCOPED_TRACE(timeOf(*it));
        EXPECT_TRUE((*it)["GameManager.isEnd"].get<bool>());
        EXPECT_TRUE((*it)["GameController.isShowMenu"].get<bool>());
        if (timeOf(*it) < entered + 2.0) continue;  // running in up to the stop
        const double x = (*it)["body_x"].get<double>();
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        heldAt = heldAt.value_or(x);
    }
    ASSERT_TRUE(heldAt.has_value());
    EXPECT_LT(hi - lo, 0.3) << "the train moved while held";

    // Released: the flags drop before the end platform, and the train moves on.
    bool released = false;
    double after = *heldAt;
    for (auto it = cleared; it != arrived; ++it) {
        if ((*it)["ev"] != "state") continue;
        released = released || (!(*it)["GameManager.isEnd"].get<bool>() &&
                                !(*it)["GameController.isShowMenu"].get<bool>());
        after = std::max(after, (*it)["body_x"].get<double>());
    }
    EXPECT_TRUE(released);
    EXPECT_GT(after, *heldAt + 10.0);
}

// The list-based ride opens its end menu once, 5 s after the train reaches the end platform,
// and not at its signal (whose hold also raises GameManager.isEnd).
TEST_F(RideTrace, ListRideMenuOpensOnlyAfterTheEndPlatform) {
    const std::vector<json> trace = ride("TrainS1");
    std::optional<double> entered, arrived;
    std::vector<double> shown;
    int scenes = 0;
    for (const json& line : trace) {
        if (line["ev"] == "scene" && ++scenes > 1) break;  // only the first ride
        if (!entered && isLog(line, "ENter time")) entered = timeOf(line);
        if (!arrived && isLog(line, "Close to Platform")) arrived = timeOf(line);
        if (isLog(line, "GameController: end menu shown")) shown.push_back(timeOf(line));
    }
    ASSERT_TRUE(entered.has_value());
    ASSERT_TRUE(arrived.has_value());
    EXPECT_GT(*arrived, *entered + kHold);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0] - *arrived, GameController::kMenuDelay, 2 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Rides, SignalHoldTest, ::testing::Values("TrainS2", "TrainS1", "TrainS3"));

}  // namespace
