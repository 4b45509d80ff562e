// The game binary in a real window on a virtual display (xvfb-run), its sound through SDL's
// disk driver: a launch without --seed plays the ride of a clock-drawn seed that its trace
// names, the same --seed plays the same ride, and a ride's mixed sound is heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class WindowRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xvfb-run is missing (scripts/setup.sh installs the xvfb package): "
                            "the window is not tested";
        }
    }

    // Runs the game in a window of a virtual display; the sound goes to `audio`. Exit status.
    int launch(const std::vector<std::string>& args, const fs::path& audio) {
        // A server number of its own per test process, so parallel tests rarely meet.
        const int server = 100 + static_cast<int>(::getpid() % 5000);
        std::string cmd = "env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + quoted(audio.string()) +
                          " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + std::to_string(server) +
                          " -s '-screen 0 1280x720x24' " +
                          quoted(std::string(TK_BINARY_DIR) + "/tiddlekin-train");
        for (const std::string& a : args) cmd += " " + quoted(a);
        const fs::path log = dir_ / "window.log";
        cmd += " --data-dir " + quoted((dir_ / "data").string()) + " --quiet >" +
               quoted(log.string()) + " 2>&1";
        int status = std::system(cmd.c_str());
        // Two virtual displays started at once may pick the same number; the game never ran.
        for (int retry = 0;
             retry < 3 && tk_test::readFile(log).find("Xvfb failed to start") != std::string::npos;
             ++retry) {
            status = std::system(cmd.c_str());
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The seed a window run names in its trace, and the copies it placed in its first frame.
    struct Ride {
        std::uint64_t seed = 0;
        std::vector<json> firstSpawns;
    };
    Ride rideIn(const fs::path& trace) {
        Ride ride;
        const auto lines = tk_test::readTrace(trace);
        EXPECT_FALSE(lines.empty()) << tk_test::readFile(dir_ / "window.log");
        if (lines.empty()) return ride;
        EXPECT_EQ(lines.front()["ev"], "run");
        EXPECT_EQ(lines.front()["mode"], "window");
        ride.seed = lines.front().value("seed", std::uint64_t{0});
        for (const json& l : lines) {
            if (l["ev"] == "spawn" && l["frame"] == 1) ride.firstSpawns.push_back(l);
        }
        EXPECT_FALSE(ride.firstSpawns.empty());
        return ride;
    }
    Ride windowRide(const std::string& name, std::vector<std::string> seed) {
        std::vector<std::string> args = {"--scene", "TrainS1", "--frames",
                                         "3",       "--trace", (dir_ / name).string()};
        args.insert(args.end(), seed.begin(), seed.end());
        EXPECT_EQ(launch(args, dir_ / "silent.raw"), 0) << tk_test::readFile(dir_ / "window.log");
        return rideIn(dir_ / name);
    }
    // The first frame's copies of a headless run of the same ride with `seed`.
    std::vector<json> headlessFirstSpawns(std::uint64_t seed) {
        std::ostringstream out, err;
        const fs::path trace = dir_ / "headless.jsonl";
        EXPECT_EQ(runMain({"--headless", "--scene", "TrainS1", "--frames", "1", "--screen",
                           "1280x720", "--no-autoplay", "--seed", std::to_string(seed), "--trace",
                           trace.string(), "--data-dir", (dir_ / "data").string(), "--quiet"},
                          out, err),
                  0)
            << err.str();
        std::vector<json> spawns;
        for (const json& l : tk_test::readTrace(trace)) {
            if (l["ev"] == "spawn") spawns.push_back(l);
        }
        return spawns;
    }

    tk_test::TempDir dir_{"window"};
};

TEST_F(WindowRunTest, EachLaunchPlaysTheRideOfTheSeedItsTraceNames) {
    const Ride a = windowRide("a.jsonl", {});
    const Ride b = windowRide("b.jsonl", {});
    EXPECT_NE(a.seed, b.seed) << "two launches without --seed drew the same seed";
    // Each ride is the one its seed gives, so a trace's seed plays it again.
    EXPECT_EQ(a.firstSpawns, headlessFirstSpawns(a.seed));
    EXPECT_EQ(b.firstSpawns, headlessFirstSpawns(b.seed));

    const Ride c = windowRide("c.jsonl", {"--seed", "7"});
    const Ride d = windowRide("d.jsonl", {"--seed", "7"});
    EXPECT_EQ(c.seed, 7u);
    EXPECT_EQ(d.seed, 7u);
    EXPECT_EQ(c.firstSpawns, d.firstSpawns);
    EXPECT_EQ(c.firstSpawns, headlessFirstSpawns(7));
}

TEST_F(WindowRunTest, AutoplayRideIsHeardAndEveryClipLoads) {
    const fs::path audio = dir_ / "sound.raw";
    const fs::path trace = dir_ / "sound.jsonl";
    ASSERT_EQ(launch({"--scene", "TrainS2", "--autoplay", "--seconds", "6", "--seed", "1",
                      "--trace", trace.string()},
                     audio),
              0)
        << tk_test::readFile(dir_ / "window.log");
    bool soundOn = false;
    for (const json& l : tk_test::readTrace(trace)) {
        if (l["ev"] != "log") continue;
        const std::string text = l["text"];
        soundOn = soundOn || text == "Sound on";
        EXPECT_EQ(text.find("could not be loaded"), std::string::npos) << text;
        EXPECT_EQ(text.find("did not start"), std::string::npos) << text;
    }
    EXPECT_TRUE(soundOn) << "the audio device did not open";

    // The mixer opens the device as signed 16-bit samples in the machine's byte order.
    std::ifstream in(audio, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::size_t count = bytes.size() / sizeof(std::int16_t);
    ASSERT_GT(count, 0u);
    std::vector<std::int16_t> samples(count);
    std::copy_n(bytes.data(), count * sizeof(std::int16_t),
                reinterpret_cast<char*>(samples.data()));
    double sum = 0.0;
    int peak = 0;
    for (std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const double rms = std::sqrt(sum / static_cast<double>(count));
    EXPECT_GT(peak, 1000) << "rms " << rms;
    EXPECT_GT(rms, 50.0) << "peak " << peak;
}

}  // namespace
