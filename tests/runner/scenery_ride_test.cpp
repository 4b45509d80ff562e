// The scenery in the shipped rides, run headless: as the stand-in child drives the list ride to
// its end, every kind of scenery it carries releases its items where it should; scripted taps
// on a pipe, a tunnel and a toy of a bunch move the flags and the counter of the state line.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;

constexpr float kScreenW = 1920.f;
constexpr float kScreenH = 1080.f;
constexpr float kOrthographicSize = 8.5f;  // both rides' cameras
constexpr float kHalfWidth = kOrthographicSize * kScreenW / kScreenH;

bool near(float a, float b) {
    return std::abs(a - b) < 1e-3f;
}
std::string stem(const std::string& copy) {
    const auto at = copy.find("(Clone)");
    return at == std::string::npos ? copy : copy.substr(0, at);
}

struct Spawn {
    double t;
    std::string name;
    float x, y;
};

struct RideRun {
    std::vector<Spawn> spawns;  // while the first scene lasts
    std::vector<json> states;

    // The camera's x in the last state line at or before t.
    float cameraAt(double t) const {
        float x = 0.f;
        for (const json& s : states) {
            if (s["t"].get<double>() > t) break;
            x = s["camera_x"].get<float>();
        }
        return x;
    }
    const json& stateAfter(double t) const {
        for (const json& s : states) {
            if (s["t"].get<double>() > t) return s;
        }
        return states.back();
    }
    // The first moment, from `after` on, at which world x lies well inside the screen.
    std::optional<double> onScreen(float x, double after) const {
        for (const json& s : states) {
            const double t = s["t"];
            if (t >= after && std::abs(x - s["camera_x"].get<float>()) < kHalfWidth - 3.f) return t;
        }
        return std::nullopt;
    }
};

class SceneryRideTest : public ::testing::Test {
  protected:
    RideRun run(const std::string& scene, const std::string& seconds, const std::string& input,
                bool autoplay) {
        const std::string trace = (dir_ / ("trace" + std::to_string(runs_++) + ".jsonl")).string();
        std::vector<std::string> args = {"--headless",
                                         "--scene",
                                         scene,
                                         "--seed",
                                         "0",
                                         "--seconds",
                                         seconds,
                                         "--trace",
                                         trace,
                                         "--trace-state",
                                         "1",
                                         "--data-dir",
                                         (dir_ / "data").string(),
                                         "--quiet"};
        if (!input.empty()) {
            dir_.write("input.jsonl", input);
            args.insert(args.end(), {"--input", (dir_ / "input.jsonl").string()});
        }
        args.push_back(autoplay ? "--autoplay" : "--no-autoplay");
        std::ostringstream out, err;
        EXPECT_EQ(runMain(args, out, err), 0) << err.str();
        RideRun r;
        int scenes = 0;
        for (const json& line : tk_test::readTrace(trace)) {
            const std::string ev = line["ev"];
            if (ev == "spawn" && scenes == 1) {
                r.spawns.push_back({line["t"], line["name"], line["x"], line["y"]});
            } else if (ev == "state") {
                r.states.push_back(line);
            } else if (ev == "scene") {
                ++scenes;
            }
        }
        return r;
    }
    // A press and release at a world point, seen through the camera at x `cameraX`.
    static std::string tapAt(double t, float cameraX, float wx, float wy) {
        const float ppu = kScreenH / (2.f * kOrthographicSize);
        const float sx = (wx - cameraX) * ppu + kScreenW / 2;
        const float sy = wy * ppu + kScreenH / 2;
        std::ostringstream s;
        s << R"({"t": )" << t << R"(, "type": "down", "x": )" << sx << R"(, "y": )" << sy << "}\n"
          << R"({"t": )" << t + 0.1 << R"(, "type": "up", "x": )" << sx << R"(, "y": )" << sy
          << "}\n";
        return s.str();
    }

    tk_test::TempDir dir_{"scenery-ride"};
    int runs_ = 0;
};

TEST_F(SceneryRideTest, EveryKindOfSceneryInTheListRideReleasesAsTheChildDrives) {
    const RideRun r = run("TrainS1", "70", "", true);
    std::map<std::string, int> released;
    for (std::size_t k = 0; k < r.spawns.size(); ++k) {
        const Spawn& s = r.spawns[k];
        const std::string what = stem(s.name);
        if (what == "snow_flower") ++released["pipe"];
        if (near(s.y, 10.36f)) ++released["mountain"];  // its lowest item
        if ((what == "apple" || what == "pear" || what == "cherry" || what == "plum") &&
            near(s.y, 3.f)) {
            ++released["fruit cloud"];
        }
        if (near(s.y, -3.f) && (what.rfind("toyBall", 0) == 0 || what == "bomb")) {
            ++released["toy bunch"];
        }
        // A tunnel's column: six items under it, from 6.36 up in steps of 2.5.
        if (what == "UpperTurnnel") {
            int column = 0;
            for (std::size_t j = k + 1; j < r.spawns.size(); ++j) {
                const Spawn& item = r.spawns[j];
                if (near(item.x, s.x - 0.3f) && near(item.y, 6.36f + 2.5f * column)) ++column;
            }
            if (column >= 6) ++released["tunnel"];
        }
        // The sky's row: the first item 1 behind it at 6.36, the next 1 further at 8.86.
        if (what == "sky_fall") {
            for (std::size_t j = k + 1; j + 1 < r.spawns.size(); ++j) {
                if (near(r.spawns[j].x, s.x - 1.f) && near(r.spawns[j].y, 6.36f) &&
                    near(r.spawns[j + 1].x, s.x) && near(r.spawns[j + 1].y, 8.86f)) {
                    ++released["sky"];
                    break;
                }
            }
        }
    }
    for (const char* kind : {"pipe", "tunnel", "mountain", "sky", "fruit cloud", "toy bunch"}) {
        EXPECT_GT(released[kind], 0) << kind << " never released in the ride";
    }
    EXPECT_EQ(released["pipe"] % 6, 0) << "a snowflake pipe releases six at a time";
    bool ended = false;
    for (const json& s : r.states) ended = ended || s["GameManager.isEnd"].get<bool>();
    EXPECT_TRUE(ended) << "the ride still reaches its end platform";
}

TEST_F(SceneryRideTest, APressOnATunnelWhileTheTrainStandsDropsANewColumnAndCountsAsAPipeTap) {
    // The standing train is near the first ground copy's tunnel, which releases at once.
    const RideRun look = run("TrainS2", "1", "", false);
    std::optional<Spawn> tunnel;
    for (const Spawn& s : look.spawns) {
        if (!tunnel && s.name == "UpperTurnnel(Clone)") tunnel = s;
    }
    ASSERT_TRUE(tunnel.has_value());
    const auto column = [&](const RideRun& r) {
        int n = 0;
        for (const Spawn& s : r.spawns) n += near(s.x, tunnel->x - 0.3f) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(column(look), 6);

    // Its lower right corner, clear of the home button in the screen's corner.
    const RideRun tapped = run(
        "TrainS2", "2", tapAt(1.0, look.cameraAt(1.0), tunnel->x + 1.f, tunnel->y - 0.6f), false);
    EXPECT_EQ(tapped.stateAfter(0.9)["GameManager.tapOnPipe"], false);
    EXPECT_EQ(tapped.stateAfter(1.05)["GameManager.tapOnPipe"], true);
    EXPECT_EQ(column(tapped), 12) << "a second column of six";
}

TEST_F(SceneryRideTest, ScriptedPressesOnAPipeAndAToyMoveTheFlagAndTheCounter) {
    const RideRun look = run("TrainS1", "40", "", true);
    std::optional<Spawn> flake, toy;
    for (const Spawn& s : look.spawns) {
        if (!flake && s.name == "snow_flower(Clone)") flake = s;
        if (!toy && near(s.y, -3.f) && stem(s.name).rfind("toyBall", 0) == 0) toy = s;
    }
    ASSERT_TRUE(flake.has_value()) << "the child drives past a snowflake pipe";
    ASSERT_TRUE(toy.has_value()) << "and past a bunch of toys";

    // The pipe hangs over the flakes' column, its mouth at about 6.2; press its body above.
    const float pipeX = flake->x + 0.3f;
    const auto pipeT = look.onScreen(pipeX, flake->t);
    ASSERT_TRUE(pipeT.has_value());
    const RideRun pipe = run("TrainS1", std::to_string(*pipeT + 1.0),
                             tapAt(*pipeT, look.cameraAt(*pipeT), pipeX, 7.4f), true);
    EXPECT_EQ(pipe.stateAfter(*pipeT - 0.1)["Pipe.pipeTapStatus"], false);
    EXPECT_EQ(pipe.stateAfter(*pipeT + 0.05)["Pipe.pipeTapStatus"], true);

    const auto toyT = look.onScreen(toy->x, toy->t);
    ASSERT_TRUE(toyT.has_value());
    const RideRun toyRun = run("TrainS1", std::to_string(*toyT + 1.0),
                               tapAt(*toyT, look.cameraAt(*toyT), toy->x, toy->y), true);
    const int before = toyRun.stateAfter(*toyT - 0.1)["TrainBody.tapObjectCount"];
    EXPECT_EQ(toyRun.stateAfter(*toyT + 0.05)["TrainBody.tapObjectCount"], before + 1)
        << "the toy bursts and counts";
}

}  // namespace
