// A scripted tap in a headless ride reaches the element under the finger: the fruit bursts in
// the frame of the tap, is counted in the state line and leaves the scene when its sound ends;
// a tap on the engine records the engine tap.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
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

struct Spot {
    std::string name;
    float x = 0.f, y = 0.f;
};

class ElementTapTest : public ::testing::Test {
  protected:
    // Empty input means a ride with nobody touching the screen; otherwise the text is written to a
    // file and played as the script. Scene and seed stay the same, so what one run shows can be
    // used to aim in the next.
    int run(const std::string& trace, const std::string& input, const std::string& seconds) {
        std::vector<std::string> args = {"--headless",
                                         "--scene",
                                         "TrainS2",
                                         "--seed",
                                         "0",
                                         "--seconds",
                                         seconds,
                                         "--trace",
                                         (dir_ / trace).string(),
                                         "--trace-state",
                                         "1",
                                         "--data-dir",
                                         (dir_ / "data").string(),
                                         "--quiet"};
        if (input.empty()) {
            args.push_back("--no-autoplay");
        } else {
            dir_.write("input.jsonl", input);
            args.insert(args.end(), {"--input", (dir_ / "input.jsonl").string()});
        }
        std::ostringstream out, err;
        const int status = runMain(args, out, err);
        EXPECT_EQ(status, 0) << err.str();
        return status;
    }
    // Pixels per world unit of the ride's camera at the runner's default screen.
    static float pixelsPerUnit() {
        // The orthographic size is half the view's height in world units, so a size of 5 would
        // give 1080 / 10 = 108 pixels per unit. Without a camera in the scene the result is 0,
        // which the test asserts against.
        std::ifstream in(std::string(TK_SOURCE_DIR) + "/content/scenes/TrainS2.json");
        const json scene = json::parse(in);
        for (const json& o : scene["objects"]) {
            if (o["name"] != "Main Camera") continue;
            for (const json& c : o["components"]) {
                if (c["type"] == "Camera")
                    return kScreenH / (2.f * c["orthographicSize"].get<float>());
            }
        }
        return 0.f;
    }
    // A tap is two JSON lines, down at t and up 0.1 seconds later at the same point.
    static std::string tapAt(double t, float x, float y) {
        std::ostringstream s;
        s << R"({"t": )" << t << R"(, "type": "down", "x": )" << x << R"(, "y": )" << y << "}\n"
          << R"({"t": )" << t + 0.1 << R"(, "type": "up", "x": )" << x << R"(, "y": )" << y
          << "}\n";
        return s.str();
    }
    tk_test::TempDir dir_{"element-tap"};
};

TEST_F(ElementTapTest, AScriptedTapBurstsTheFruitUnderTheFingerAndCountsIt) {
    // Where the ride hangs its first fruit and where the still camera looks.
    ASSERT_EQ(run("look.jsonl", "", "0.5"), 0);
    const std::set<std::string> fruits = {"apple(Clone)", "pear(Clone)", "cherry(Clone)",
                                          "plum(Clone)"};
    Spot fruit;
    float cameraX = 0.f;
    for (const json& line : tk_test::readTrace(dir_ / "look.jsonl")) {
        // The empty name marks that no fruit was found yet, so the first matching spawn is kept
        // and later ones are ignored.
        if (line["ev"] == "spawn" && fruit.name.empty() && fruits.count(line["name"]) > 0) {
            fruit = {line["name"], line["x"].get<float>(), line["y"].get<float>()};
        }
        if (line["ev"] == "state") cameraX = line["camera_x"].get<float>();
    }
    ASSERT_FALSE(fruit.name.empty()) << "the first ground copy hangs fruits";
    const float ppu = pixelsPerUnit();
    ASSERT_GT(ppu, 0.f);
    const auto screenOf = [&](float wx, float wy) {
        // The camera's x lands on the screen's middle, 960, and world height 0 on 540. With 108
        // pixels per unit, a point 2 units right of the camera and 1 up is at (1176, 648).
        return std::pair{(wx - cameraX) * ppu + kScreenW / 2, wy * ppu + kScreenH / 2};
    };
    const auto [fx, fy] = screenOf(fruit.x, fruit.y);
    const auto [ex, ey] = screenOf(8.f, -2.55f);  // the engine where it stands at the start
    ASSERT_GT(fy, 0.f);
    ASSERT_LT(fy, kScreenH) << "the fruit is on screen";

    // The taps are a second apart so that state lines between them show the effect of the first
    // alone.
    ASSERT_EQ(run("tap.jsonl", tapAt(1.0, fx, fy) + tapAt(2.0, ex, ey), "3"), 0);
    // Drops the 7 characters of "(Clone)": "apple(Clone)" gives "apple", the name looked for among
    // the destroyed objects.
    const std::string element = fruit.name.substr(0, fruit.name.size() - 7);  // its child
    double burstAt = -1.0, goneAt = -1.0;
    int bursts = 0;
    json before, afterFruit, afterEngine;
    for (const json& line : tk_test::readTrace(dir_ / "tap.jsonl")) {
        const double t = line["t"];
        const std::string ev = line["ev"];
        if (ev == "spawn" && std::string(line["name"]).rfind("burstEffect", 0) == 0) {
            ++bursts;
            burstAt = t;
            EXPECT_NEAR(line["x"].get<float>(), fruit.x, 1e-3);
            EXPECT_NEAR(line["y"].get<float>(), fruit.y, 1e-3);
        }
        if (ev == "destroy" && line["name"] == element) goneAt = t;
        if (ev == "state") {
            // Each line overwrites the one before, so before ends as the last state ahead of the
            // tap at 1.0, afterFruit as the last ahead of the tap at 2.0, and afterEngine as the
            // last of the run.
            if (t < 0.99) before = line;
            if (t < 1.99) afterFruit = line;
            afterEngine = line;
        }
    }
    EXPECT_EQ(bursts, 1);
    EXPECT_GE(burstAt, 1.0);
    // 1.5 / 60 is 0.025 seconds, one and a half frames at 60 a second, which leaves room for the
    // tap time falling between two frames.
    EXPECT_LT(burstAt, 1.0 + 1.5 / 60) << "the burst shows in the frame of the tap";
    // goneAt starts at -1, so a fruit that is never destroyed fails here too.
    EXPECT_GT(goneAt, burstAt) << "the fruit waits for its sound";
    EXPECT_LT(goneAt, burstAt + 0.5);
    EXPECT_EQ(before["TrainBody.tapObjectCount"], 0);
    EXPECT_EQ(afterFruit["TrainBody.tapObjectCount"], 1);
    EXPECT_EQ(afterFruit["GameManager.tapOnEngine"], false);
    EXPECT_EQ(afterEngine["GameManager.tapOnEngine"], true);
    EXPECT_EQ(afterEngine["TrainBody.trainTapStatus"], true);
    EXPECT_EQ(afterEngine["TrainBody.tapObjectCount"], 1) << "the engine is no burst element";
}

}  // namespace
