// In the pattern ride, swinging the weight that hangs at the start holds the screen-polling
// drive: the train stands while the finger drags the weight (the press lands ahead of the
// engine), and the first press after the release drives it again.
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

constexpr float kScreenW = 1920.f;
constexpr float kScreenH = 1080.f;
constexpr float kPixelsPerUnit = kScreenH / (2.f * 8.5f);  // the ride camera's size
// Where the rig stands in the scene: the chain's root, and the weight hanging 8.4 below it.
constexpr float kRigX = 28.f;
constexpr float kWeightY = 6.f - 8.4f;

class WeightDriveTest : public ::testing::Test {
  protected:
    std::vector<json> run(const std::string& input, const std::string& seconds) {
        dir_.write("input.jsonl", input);
        std::ostringstream out, err;
        const int status = runMain(
            {"--headless", "--scene", "TrainS2", "--seed", "0", "--seconds", seconds, "--trace",
             (dir_ / "trace.jsonl").string(), "--trace-state", "1", "--data-dir",
             (dir_ / "data").string(), "--input", (dir_ / "input.jsonl").string(), "--quiet"},
            out, err);
        EXPECT_EQ(status, 0) << err.str();
        return tk_test::readTrace(dir_ / "trace.jsonl");
    }
    static std::string event(double t, const char* type, float x, float y) {
        std::ostringstream s;
        s << R"({"t": )" << t << R"(, "type": ")" << type << R"(", "x": )" << x << R"(, "y": )" << y
          << "}\n";
        return s.str();
    }
    tk_test::TempDir dir_{"weight-drive"};
};

TEST_F(WeightDriveTest, DraggingTheWeightHoldsTheTrainAndTheNextPressDrivesIt) {
    // Where the still camera looks once the chain has settled.
    float cameraX = 0.f;
    for (const json& line : run("", "3")) {
        if (line["ev"] == "state") cameraX = line["camera_x"].get<float>();
    }
    const float wx = (kRigX - cameraX) * kPixelsPerUnit + kScreenW / 2;
    const float wy = kWeightY * kPixelsPerUnit + kScreenH / 2;
    ASSERT_GT(wx, 0.f);
    ASSERT_LT(wx, kScreenW) << "the weight is on screen";

    std::string input = event(3.0, "down", wx, wy);
    for (int k = 1; k <= 60; ++k)  // a second of dragging, up and to the left
        input += event(3.0 + k / 60.0, "move", wx - 6.f * k, wy + 4.f * k);
    input += event(4.1, "up", wx - 360.f, wy + 240.f);
    // Then a press on the ground ahead of the engine, held.
    input += event(4.5, "down", kScreenW - 200.f, 60.f);
    input += event(7.5, "up", kScreenW - 200.f, 60.f);
    double heldFrom = -1.0, drivenAt = -1.0;
    float bodyAtPress = 0.f, bodyAtRelease = 0.f;
    for (const json& line : run(input, "7")) {
        if (line["ev"] != "state") continue;
        const double t = line["t"];
        const float x = line["body_x"];
        if (t <= 3.0) bodyAtPress = x;
        if (t <= 4.1) bodyAtRelease = x;
        if (t > 3.0 && heldFrom < 0.0) heldFrom = t;
        if (t > 4.5 && drivenAt < 0.0 && x > bodyAtRelease + 0.5f) drivenAt = t;
    }
    ASSERT_GT(heldFrom, 0.0);
    EXPECT_NEAR(bodyAtRelease, bodyAtPress, 0.05f) << "the drive stands while the weight is held";
    EXPECT_GT(drivenAt, 4.5) << "a press after the release drives the train again";
}

}  // namespace
