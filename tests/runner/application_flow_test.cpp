// The whole application, headless and seeded, with the stand-in child from the first scene of
// the build list: splash, home, selection, every ride and back, with the statistics events of
// each scene change in their order and one music object throughout.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/play_statistics.h"
#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;

// One stay in a scene, not one scene: entering Home twice gives two entries, so neighbours k and k
// + 1 in visits_ are the two sides of one scene change.
struct Visit {
    std::string scene;
    std::vector<json> events;  // analytics lines while it was the active scene
};

// SetUp runs anew for each test, so each one plays its own run with seed 1 and reads the trace
// that run left.
class ApplicationFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunOptions o;
        o.headless = true;
        o.seconds = 900.0;
        o.seed = 1;
        o.autoplay = true;
        o.quiet = true;
        o.dataDir = dir_ / "data";
        o.traceFile = dir_ / "flow.jsonl";
        std::ostringstream out, err;
        ASSERT_EQ(runHeadless(o, out, err), kExitOk) << err.str();
        EXPECT_EQ(err.str(), "");
        trace_ = tk_test::readTrace(o.traceFile);
        for (const json& line : trace_) {
            // A scene line opens a visit and later analytics lines go to the newest one, so an
            // event counts for the scene being left only if it is traced before the next scene
            // line. Events ahead of the first scene are passed over, since back() needs an
            // element.
            if (line["ev"] == "scene") visits_.push_back({line["name"], {}});
            if (line["ev"] == "analytics" && !visits_.empty())
                visits_.back().events.push_back(line);
        }
    }

    static std::string names(const std::vector<json>& events) {
        std::string out;
        for (const json& e : events)
            out += (out.empty() ? "" : ", ") + e["name"].get<std::string>();
        return out;
    }

    tk_test::TempDir dir_{"application-flow"};
    std::vector<json> trace_;
    std::vector<Visit> visits_;
};

TEST_F(ApplicationFlowTest, EverySceneOfTheBuildListIsVisitedAndLeftAgain) {
    const json build =
        json::parse(tk_test::readFile(std::string(TK_SOURCE_DIR) + "/content/build.json"));
    std::set<std::string> visited;
    for (const Visit& v : visits_) visited.insert(v.scene);
    for (const std::string scene : build["scenes"]) EXPECT_TRUE(visited.count(scene)) << scene;
    ASSERT_FALSE(visits_.empty());
    EXPECT_EQ(visits_.front().scene, build["scenes"][0]);
    // Each ride is left again (not the last visit, which the run's end cuts short).
    std::map<std::string, int> left;
    // Comparing k + 1 with the size, rather than k with size() - 1, keeps an empty list from
    // wrapping to a huge unsigned bound.
    for (std::size_t k = 0; k + 1 < visits_.size(); ++k) ++left[visits_[k].scene];
    // operator[] makes a zero entry for a scene that was never left, so it fails the check instead
    // of throwing.
    for (const std::string scene : build["scenes"]) EXPECT_GE(left[scene], 1) << scene;
}

TEST_F(ApplicationFlowTest, EachSceneChangeSendsItsEventsInOrder) {
    for (std::size_t k = 0; k + 1 < visits_.size(); ++k) {
        const Visit& from = visits_[k];
        const std::string& to = visits_[k + 1].scene;
        SCOPED_TRACE(from.scene + " -> " + to + ": " + names(from.events));
        const std::vector<json>& ev = from.events;
        if (from.scene == "Splash") {
            EXPECT_TRUE(ev.empty());
        } else if (from.scene == "Home") {
            // The size is asserted before indexing, here and in the branches below, because
            // reading past the end is undefined. A wrong size ends the whole test, not just this
            // change.
            ASSERT_EQ(ev.size(), 1u);
            EXPECT_EQ(ev[0]["name"], "Game Started");
        } else if (from.scene == "SelectionScreen") {
            ASSERT_EQ(ev.size(), 1u);
            // The event depends on where the screen leads: opening TrainS1 reports Game Opened
            // with Action TrainS1, while going back reports Home with the selection screen as its
            // Action.
            if (to == "Home") {
                EXPECT_EQ(ev[0]["name"], "Home");
                EXPECT_EQ(ev[0]["params"], (json{{"Action", "SelectionScreen"}}));
            } else {
                EXPECT_EQ(ev[0]["name"], "Game Opened");
                EXPECT_EQ(ev[0]["params"], (json{{"Action", to}}));
            }
        } else if (from.scene == "TrainS1" || from.scene == "TrainS3") {
            // The list rides: left through the end menu's back arrow for the selection screen.
            EXPECT_EQ(to, "SelectionScreen");
            ASSERT_EQ(ev.size(), 3u);
            EXPECT_EQ(ev[0]["name"], "No of Objects Clicked");
            EXPECT_EQ(ev[1]["name"], "Engine Tap");
            EXPECT_EQ(ev[2]["name"], "Pipe Tap");
            for (int i : {1, 2}) {
                // The event is const here, and operator[] on a const json needs an existing key,
                // so contains goes first.
                ASSERT_TRUE(ev[i]["params"].contains(from.scene));
                const std::string yesNo = ev[i]["params"][from.scene];
                EXPECT_TRUE(yesNo == "Yes" || yesNo == "No") << yesNo;
            }
        } else if (from.scene == "TrainS2") {
            // The end platform's pair, then the home button: statistics and the pair again.
            EXPECT_EQ(to, "Home");
            // Indexes 0 and 1 hold the first pair, 2 the count, 3 and 4 the pair again. The answer
            // is part of the event name here, not a parameter as in the other two rides.
            ASSERT_EQ(ev.size(), 5u);
            EXPECT_EQ(ev[2]["name"], "No of Objects Clicked");
            for (int i : {0, 3}) {
                const std::string n = ev[i]["name"];
                EXPECT_TRUE(n == "Engine Tap Yes" || n == "Engine Tap No") << n;
            }
            for (int i : {1, 4}) {
                const std::string n = ev[i]["name"];
                EXPECT_TRUE(n == "Pipe Tap Yes" || n == "Pipe Tap No") << n;
            }
        } else {
            // A scene newly added to the run needs a branch of its own above, or it ends here.
            ADD_FAILURE() << "unexpected scene";
        }
    }
}

TEST_F(ApplicationFlowTest, TapStatisticsCarryTheBucketOfTheCountTheyReport) {
    int checked = 0;
    std::string counted;  // the last count line's value
    for (const json& line : trace_) {
        if (line["ev"] == "log") {
            const std::string text = line["text"];
            for (const char* prefix : {"TrainBody.tapObjectCount=", "DisappearOnTap.tap_count="}) {
                // rfind at position 0 tests for a prefix: "TrainBody.tapObjectCount=12" leaves
                // "12". Later lines overwrite earlier ones, so the event is held against the
                // newest count.
                if (text.rfind(prefix, 0) == 0) counted = text.substr(std::string(prefix).size());
            }
        }
        if (line["ev"] == "analytics" && line["name"] == "No of Objects Clicked") {
            ASSERT_FALSE(counted.empty()) << "no count before the event";
            EXPECT_EQ(line["params"],
                      (json{{"Action", play_statistics::tapCountBucket(std::stoi(counted))}}));
            // Emptied so that the next event needs a count line of its own and cannot pass on this
            // old one.
            counted.clear();
            ++checked;
        }
    }
    EXPECT_GE(checked, 2);
}

TEST_F(ApplicationFlowTest, OneMusicObjectThroughout) {
    int made = 0, gone = 0;
    for (const json& line : trace_) {
        if (line["ev"] == "spawn" && line["name"] == "LevelMusic(Clone)") ++made;
        if (line["ev"] == "destroy" && line["name"] == "LevelMusic(Clone)") ++gone;
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(gone, 0);
    int homes = 0;
    for (const Visit& v : visits_) homes += v.scene == "Home";
    // A single spawn proves little unless Home was entered a second time, when another music
    // object could have been made.
    EXPECT_GE(homes, 2) << "home should be entered again";
}

}  // namespace
