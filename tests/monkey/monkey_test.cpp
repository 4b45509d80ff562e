// The monkey child: random taps, drags and multi-finger presses over the whole application,
// seeded, with the stand-in child finding its way between them. No crash, no sanitizer report,
// no error line, and every scene of the build list still reached.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "runner/headless_runner.h"
#include "runner/options.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using nlohmann::json;

struct MonkeyRun {
    int status = -1;
    std::string out, err;
    std::vector<std::string> scenes;  // entered, in order
    std::vector<std::string> errors;  // error log lines
};

MonkeyRun runMonkey(std::uint64_t seed, double seconds) {
    tk_test::TempDir dir("monkey");
    RunOptions o;
    o.headless = true;
    o.monkey = true;
    o.offline = true;  // nothing leaves the machine
    o.seconds = seconds;
    o.seed = seed;
    o.dataDir = dir / "data";
    o.traceFile = dir / "monkey.jsonl";
    std::ostringstream out, err;
    MonkeyRun run;
    {
        engine::LogCapture log;
        run.status = runHeadless(o, out, err);
        for (const engine::LogLine& line : log.lines())
            if (line.level == engine::LogLevel::Error) run.errors.push_back(line.text);
    }
    run.out = out.str();
    run.err = err.str();
    for (const json& line : tk_test::readTrace(o.traceFile))
        if (line["ev"] == "scene") run.scenes.push_back(line["name"]);
    return run;
}

std::vector<std::string> buildList() {
    const json build =
        json::parse(tk_test::readFile(std::string(TK_SOURCE_DIR) + "/content/build.json"));
    return build["scenes"].get<std::vector<std::string>>();
}

// A few minutes of game time per seed.
class MonkeyChildTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(MonkeyChildTest, RandomPressesCrashNothingLogNoErrorAndEverySceneIsReached) {
    const MonkeyRun run = runMonkey(GetParam(), 300.0);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    for (const std::string& line : run.errors) ADD_FAILURE() << "error line: " << line;
    const std::set<std::string> entered(run.scenes.begin(), run.scenes.end());
    for (const std::string& scene : buildList()) EXPECT_TRUE(entered.count(scene)) << scene;
    // Every kind of press happened.
    const auto at = run.out.find("  monkey: ");
    ASSERT_NE(at, std::string::npos) << run.out;
    long long taps = 0, drags = 0, multi = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str() + at, "  monkey: %lld taps, %lld drags, %lld multi",
                          &taps, &drags, &multi),
              3);
    EXPECT_GT(taps, 0);
    EXPECT_GT(drags, 0);
    EXPECT_GT(multi, 0);
    EXPECT_NE(run.out.find("resident memory (KiB) by game minute:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyChildTest, ::testing::Values(1u, 2u, 3u));

TEST(MonkeyChild, TheSameSeedPressesTheSameWay) {
    const MonkeyRun a = runMonkey(9, 120.0), b = runMonkey(9, 120.0);
    EXPECT_EQ(a.scenes, b.scenes);
    // All but the memory samples, which depend on the process.
    auto pressed = [](const std::string& out) { return out.substr(0, out.find("  resident")); };
    EXPECT_EQ(pressed(a.out), pressed(b.out));
}

TEST(MonkeyChild, OptionsThatWouldFightItAreRefused) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
    };
    const Case cases[] = {
        {{"--headless", "--monkey"}, true},
        {{"--monkey"}, false},
        {{"--headless", "--monkey", "--autoplay"}, false},
        {{"--headless", "--monkey", "--no-autoplay"}, false},
        {{"--headless", "--monkey", "--input", "taps.jsonl"}, false},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseOptions(c.args);
        EXPECT_EQ(r.options.has_value(), c.accepted) << c.args.back() << ": " << r.error;
        if (r.options) {
            EXPECT_FALSE(r.options->playsAutomatically());
        }
    }
}

}  // namespace
