// The headless runner's contract, on the real TrainS2 ride.
#include <gtest/gtest.h>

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
using tk_test::readFile;
using tk_test::readTrace;

// Gives runMain whole argument lists and checks what a caller gets back: exit status, standard
// output, standard error and the trace file. run gathers the first three in a RunResult, so a
// wrong status can be reported with its error text, and rideArgs supplies the TrainS2 options that
// the ride tests extend. The longest test walks the trace in order, so flags set by earlier lines
// decide how later ones are counted. The last test hands over faulty options or content and
// expects a fixed status and message for each.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};

RunResult run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = runMain(args, out, err);
    return {status, out.str(), err.str()};
}

// Matches whole names, including the (Clone) suffix that spawned copies carry in the trace. A new
// kind of segment missing from the set would go uncounted. EndPlatform(Clone) is not in it, so the
// platform is never taken for the segment behind itself.
bool isSegment(const std::string& name) {
    static const std::set<std::string> kSegments = {
        "ground(Clone)", "Upper_Ground(Clone)", "Lowerer_ground(Clone)",
        "baw1(Clone)",   "baw2(Clone)",         "buw1(Clone)",
        "buw2(Clone)",   "min_bridge(Clone)",   "tunnelGround(Clone)"};
    return kSegments.count(name) > 0;
}

class HeadlessRideTest : public ::testing::Test {
  protected:
    tk_test::TempDir dir_{"headless"};
    // Names no autoplay option, which leaves that choice to each test. --quiet stays last because
    // the summary test removes it with pop_back.
    std::vector<std::string> rideArgs(const std::string& trace, const std::string& seconds) {
        return {"--headless",
                "--scene",
                "TrainS2",
                "--seconds",
                seconds,
                "--seed",
                "1",
                "--trace",
                (dir_ / trace).string(),
                "--data-dir",
                (dir_ / "data").string(),
                "--quiet"};
    }
};

// With no input given, the stand-in child plays, so the plain command reaches the end.
TEST_F(HeadlessRideTest, TrainS2RunsFromStartToTheEndPlatform) {
    auto args = rideArgs("ride.jsonl", "600");
    // The small interval matters: the tap flags compared at the end come from the last state line
    // before the end platform, and that sample should lie close to it.
    args.insert(args.end(), {"--trace-state", "5"});
    const RunResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto trace = readTrace(dir_ / "ride.jsonl");
    ASSERT_FALSE(trace.empty());

    int endPlatforms = 0, segmentsAfterEnd = 0, maxBudget = 0;
    int engineTapNo = 0, pipeTapNo = 0, engineTapYes = 0, pipeTapYes = 0;
    bool engineTapped = false, pipeTapped = false;  // by the child, before the end platform
    bool sawScene = false, firstSegmentAtStart = false, endSeen = false, leaving = false;
    int scenes = 0;
    std::string afterEnd;
    for (const json& line : trace) {
        const std::string ev = line["ev"];
        // Only the ride itself: the child leaves it through its home button once it has ended.
        if (ev == "scene" && ++scenes > 1) break;
        // From this event on the loop merely waits for the next scene line, so nothing sent while
        // leaving is added to the counts.
        if (ev == "analytics" && line["name"] == "No of Objects Clicked") leaving = true;
        if (leaving) continue;
        if (ev == "scene") {
            sawScene = line["name"] == "TrainS2";
        } else if (ev == "spawn") {
            const std::string name = line["name"];
            if (isSegment(name)) {
                // Asks for exactly 0, so a first segment placed even one frame later would not
                // count.
                if (line["t"].get<double>() == 0.0) firstSegmentAtStart = true;
                // The order of lines stands for the order of placement. Spawns of ground,
                // EndPlatform, ground give a count of 1 with the last ground as afterEnd.
                if (endSeen) {
                    ++segmentsAfterEnd;
                    afterEnd = name;
                }
            }
            if (name == "EndPlatform(Clone)") {
                ++endPlatforms;
                endSeen = true;
            }
        } else if (ev == "state") {
            // Keeps the peak over all samples, because a budget that rose too high and fell again
            // would not show in the last one.
            maxBudget = std::max(maxBudget, line["GameManager.bg_clone_count"].get<int>());
            // The flags freeze once the end platform is seen; a tap made later would no longer
            // match what the ride reported at that point.
            if (!endSeen) {
                engineTapped = line["GameManager.tapOnEngine"].get<bool>();
                pipeTapped = line["GameManager.tapOnPipe"].get<bool>();
            }
        } else if (ev == "analytics") {
            // Yes and No are separate events. Their sum shows that one report was sent and the Yes
            // count shows which: a tapped engine gives 1 + 0, while a sum of 2 would mean a
            // repeated report.
            engineTapNo += line["name"] == "Engine Tap No" ? 1 : 0;
            pipeTapNo += line["name"] == "Pipe Tap No" ? 1 : 0;
            engineTapYes += line["name"] == "Engine Tap Yes" ? 1 : 0;
            pipeTapYes += line["name"] == "Pipe Tap Yes" ? 1 : 0;
        }
    }
    EXPECT_TRUE(sawScene);
    EXPECT_TRUE(firstSegmentAtStart);
    // No pass starts at the budget of five; a ground cell may add its second copy on top.
    EXPECT_GT(maxBudget, 0);
    EXPECT_LE(maxBudget, 6);
    EXPECT_EQ(endPlatforms, 1);
    EXPECT_EQ(segmentsAfterEnd, 1) << "only the segment behind the end platform";
    EXPECT_EQ(afterEnd, "ground(Clone)");
    // The child plays with the engine and the tunnels too: each flag is reported once, as the
    // ride left it when the end platform was placed.
    EXPECT_EQ(engineTapYes + engineTapNo, 1);
    EXPECT_EQ(pipeTapYes + pipeTapNo, 1);
    EXPECT_EQ(engineTapYes, engineTapped ? 1 : 0);
    EXPECT_EQ(pipeTapYes, pipeTapped ? 1 : 0);
}

TEST_F(HeadlessRideTest, SameSeedAndInputGiveTheSameTrace) {
    dir_.write("input.jsonl",
               "{\"t\": 0.5, \"type\": \"down\", \"x\": 1500, \"y\": 540}\n"
               "{\"t\": 4.0, \"type\": \"move\", \"x\": 1600, \"y\": 540}\n"
               "{\"t\": 9.0, \"type\": \"up\", \"x\": 1600, \"y\": 540}\n");
    for (const char* trace : {"a.jsonl", "b.jsonl"}) {
        auto args = rideArgs(trace, "40");
        args.insert(args.end(), {"--input", (dir_ / "input.jsonl").string(), "--trace-state", "30",
                                 "--autoplay"});
        ASSERT_EQ(run(args).status, 0);
    }
    const std::string a = readFile(dir_ / "a.jsonl");
    EXPECT_FALSE(a.empty());
    // The files are compared as text, so the order of lines and the way numbers are printed have
    // to repeat as well as the values.
    EXPECT_EQ(a, readFile(dir_ / "b.jsonl"));
    // Without state lines the comparison would say nothing about the sampled game fields, so their
    // presence is checked too.
    EXPECT_NE(a.find("\"ev\":\"state\""), std::string::npos);
    EXPECT_NE(a.find("\"GameManager.bg_clone_count\""), std::string::npos);
}

TEST_F(HeadlessRideTest, WithoutAutoplayNobodyDrives) {
    auto args = rideArgs("still.jsonl", "20");
    args.insert(args.end(), {"--no-autoplay", "--trace-state", "60"});
    ASSERT_EQ(run(args).status, 0);
    double firstX = 0, lastX = 0;
    bool first = true;
    for (const json& line : readTrace(dir_ / "still.jsonl")) {
        if (line["ev"] != "state") continue;
        lastX = line["body_x"].get<double>();
        // Only the first sample sets the starting point; lastX goes on to the final one.
        if (first) firstX = lastX;
        first = false;
    }
    // With no state line both positions would stay 0 and the distance check below would pass on
    // nothing.
    EXPECT_FALSE(first);
    EXPECT_LT(lastX - firstX, 1.0);
}

TEST_F(HeadlessRideTest, SummaryNamesScenesFramesAndEvents) {
    auto args = rideArgs("s.jsonl", "2");
    args.pop_back();  // no --quiet
    const RunResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("scenes visited: TrainS2"), std::string::npos) << r.out;
    // Two seconds at 60 frames a second make 120.
    EXPECT_NE(r.out.find("frames: 120"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("objects alive:"), std::string::npos) << r.out;
}

TEST_F(HeadlessRideTest, BadArgumentsAndContentGiveCleanFailures) {
    // The input line is well formed apart from its type. The broken folder has its build list,
    // assets and scene in place, so the load gets as far as the component type that nobody
    // registered.
    dir_.write("bad-input.jsonl", "{\"t\": 1, \"type\": \"tap\", \"x\": 1, \"y\": 2}\n");
    dir_.write("broken/build.json", "{\"scenes\": [\"X\"]}");
    dir_.write("broken/assets.json", "{\"clips\": {}, \"sprites\": {}}");
    dir_.write("broken/scenes/X.json",
               "{\"objects\": [{\"name\": \"a\", \"components\": "
               "[{\"type\": \"NoSuchComponent\"}]}]}");
    // message is searched for anywhere in standard error, so a row pins the telling words and
    // leaves the rest of the wording free.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Given to the rows whose options parse, so that whatever those runs store lands in the
    // temporary folder.
    const std::string data = (dir_ / "data").string();
    const Case cases[] = {
        {{"--headless", "--frames", "0"}, kExitBadArguments, "--frames"},
        {{"--headless", "--seconds", "abc"}, kExitBadArguments, "--seconds"},
        {{"--headless", "--screen", "12by7"}, kExitBadArguments, "--screen"},
        {{"--headless", "--bogus"}, kExitBadArguments, "unknown argument"},
        {{"--headless", "--seconds", "1", "--frames", "2"}, kExitBadArguments, "not both"},
        {{"--headless", "--autoplay", "--no-autoplay"}, kExitBadArguments, "not both"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--input",
          (dir_ / "bad-input.jsonl").string()},
         kExitBadArguments,
         "type must be down, move or up"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--content",
          (dir_ / "missing").string()},
         kExitBadContent,
         "content folder not found"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--scene", "NoSuchScene"},
         kExitBadContent,
         "NoSuchScene"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--content",
          (dir_ / "broken").string()},
         kExitBadContent,
         "NoSuchComponent"},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
