// Headless runs of the selection screen against the loopback server, as three launches on one
// data folder: the first fetches the version, the feed and the icons; the second, with the same
// version, makes no feed request at all; the third, with a new version, wipes the cache folders
// and fetches again. Every request shows as an "ev": "request" trace line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "promo_fixture.h"
#include "runner/headless_runner.h"
#include "tests/support/trace_file.h"

namespace {

class HeadlessLaunchesTest : public tk_test::PromoTest {
  protected:
    // The request lines of one headless run of the selection screen.
    std::vector<nlohmann::json> run(const std::string& name) {
        dir_.write("data/norrik-config.json", R"({"contentHost": ")" + server_.url("") +
                                                  R"(", "videoHost": ")" + server_.url("") +
                                                  R"("})");
        const std::string trace = (dir_ / (name + ".jsonl")).string();
        std::vector<std::string> args = {"--headless", "--scene",       "SelectionScreen",
                                         "--seconds",  "4000",          "--no-autoplay",
                                         "--data-dir", data().string(), "--trace",
                                         trace,        "--quiet"};
        std::ostringstream out, err;
        EXPECT_EQ(runMain(args, out, err), 0) << err.str();
        std::vector<nlohmann::json> requests;
        for (const auto& line : tk_test::readTrace(trace)) {
            if (line["ev"] == "request") requests.push_back(line);
        }
        return requests;
    }
    static int count(const std::vector<nlohmann::json>& requests, const std::string& url) {
        int n = 0;
        for (const auto& r : requests) n += r["url"] == url && r["outcome"] == "ok" ? 1 : 0;
        return n;
    }
    static int countPrefix(const std::vector<nlohmann::json>& requests, const std::string& prefix) {
        int n = 0;
        for (const auto& r : requests) {
            n += r["url"].get<std::string>().rfind(prefix, 0) == 0 && r["outcome"] == "ok" ? 1 : 0;
        }
        return n;
    }
};

TEST_F(HeadlessLaunchesTest, FirstSameAndNewVersionLaunches) {
    serveStandard("1");
    const std::string version = server_.url(tk_test::kVersionPath);
    const std::string feedUrl = server_.url(tk_test::kFeedPath);
    const std::string icons = server_.url("/img/icon");

    // Headless frames do not wait for the network: the runs are long (in frames) so that the
    // version check and the feed have ended; how many icons a run gets to is not asserted.
    const auto first = run("first");
    EXPECT_EQ(count(first, version), 1);
    EXPECT_EQ(count(first, feedUrl), 1);
    EXPECT_TRUE(std::filesystem::exists(cache() / "XmlForThumbs" / "moreApps.xml"));
    const int cachedIcons = countPrefix(first, icons);

    const auto same = run("same");
    EXPECT_EQ(count(same, version), 1);
    EXPECT_EQ(count(same, feedUrl), 0) << "no feed request at all";
    // Icons cached by the first run are not fetched again.
    EXPECT_LE(countPrefix(same, icons), 4 - cachedIcons);

    server_.serve(tk_test::kVersionPath, "2", "text/plain");
    const auto newer = run("new");
    EXPECT_EQ(count(newer, version), 1);
    EXPECT_EQ(count(newer, feedUrl), 1) << "the wiped cache is fetched again";
    // Whatever icons are cached now were fetched by this run: the old ones were wiped.
    std::size_t files = 0;
    for (const auto& item : std::filesystem::directory_iterator(cache() / "Thumbs")) {
        files += item.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, static_cast<std::size_t>(countPrefix(newer, icons)));
    for (const auto& r : newer) EXPECT_EQ(r["method"], "GET");
}

}  // namespace
