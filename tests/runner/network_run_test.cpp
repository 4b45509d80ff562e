// Headless runs and the network: every request a run makes shows in its trace, --offline makes
// none at all, and a URL opened outside the app is a trace line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/content/registry.h"
#include "framework/utilities.h"
#include "runner/headless_runner.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

// Fetches `url` and opens `openUrl` when it starts.
struct NetProbe : engine::Component {
    std::string url;
    std::string openUrl;
    // Static because the run builds the component from the scene file and the test holds no
    // instance to ask. The count outlives a run, so SetUp puts it back to 0.
    static inline int answers = 0;
    // Makes both members settable from a scene under these names; the Net.json written in SetUp
    // uses the same keys.
    static void reflect(engine::content::Fields<NetProbe>& f) {
        f.field("url", &NetProbe::url);
        f.field("openUrl", &NetProbe::openUrl);
    }
    void start() override {
        if (!url.empty()) {
            // The callback captures nothing and counts in a static, so it does not depend on the
            // probe still being alive when the answer comes.
            NorrikPlugin::Utilities::SendGetRequest(
                engine(), url, [](const NorrikPlugin::FinishedRequest&) { ++answers; });
        }
        if (!openUrl.empty()) NorrikPlugin::Utilities::OpenURL(engine(), openUrl);
    }
};

class NetworkRunTest : public ::testing::Test {
  protected:
    // The registry is global and outlives the fixture, hence the look-up before adding: with both
    // tests in one process the second finds NetProbe already there. The scene text takes the
    // feed's address from the running server, so it has to be written anew for each test.
    void SetUp() override {
        auto& registry = engine::content::ComponentRegistry::global();
        if (registry.find("NetProbe") == nullptr) registry.add<NetProbe>("NetProbe");
        NetProbe::answers = 0;
        server_.serve("/feed.xml", "<feed/>");
        dir_.write("content/build.json", R"({"scenes": ["Net"]})");
        dir_.write(
            "content/scenes/Net.json",
            R"({"objects": [{"name": "Probe", "components": [{"type": "NetProbe", "url": ")" +
                server_.url("/feed.xml") +
                R"(", "openUrl": "https://127.0.0.1/store?id=train"}]}]})");
    }

    // Returns the open_url lines and appends the request lines to requests, which it does not
    // clear, so callers pass an empty vector. The trace is read only after runMain has returned.
    std::vector<nlohmann::json> run(bool offline, std::vector<nlohmann::json>& requests) {
        // Headless frames do not wait for the network; an empty scene runs these frames for
        // far longer than a loopback answer takes.
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         "200000",
                                         "--content",
                                         (dir_ / "content").string(),
                                         "--data-dir",
                                         (dir_ / "data").string(),
                                         "--trace",
                                         (dir_ / "trace.jsonl").string(),
                                         "--quiet"};
        if (offline) args.push_back("--offline");
        std::ostringstream out, err;
        EXPECT_EQ(runMain(args, out, err), 0) << err.str();
        const auto lines = tk_test::readTrace(dir_ / "trace.jsonl");
        std::vector<nlohmann::json> opened;
        for (const auto& line : lines) {
            if (line["ev"] == "request") requests.push_back(line);
            if (line["ev"] == "open_url") opened.push_back(line);
        }
        return opened;
    }

    tk_test::FaultServer server_;
    tk_test::TempDir dir_{"tk-netrun"};
};

TEST_F(NetworkRunTest, ARunTracesTheRequestsItMakes) {
    std::vector<nlohmann::json> requests;
    const auto opened = run(false, requests);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["url"], server_.url("/feed.xml"));
    EXPECT_EQ(requests[0]["method"], "GET");
    EXPECT_EQ(requests[0]["status"], 200);
    // The served body <feed/> is 7 characters long.
    EXPECT_EQ(requests[0]["bytes"], 7);
    EXPECT_EQ(requests[0]["outcome"], "ok");
    // Counted by the server itself, so a second request that left no trace line would show here.
    EXPECT_EQ(server_.totalHits(), 1);
    EXPECT_EQ(NetProbe::answers, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], "https://127.0.0.1/store?id=train");
}

TEST_F(NetworkRunTest, AnOfflineRunMakesNoRequestAtAll) {
    std::vector<nlohmann::json> requests;
    run(true, requests);
    // Asks the server and not the trace, which proves that nothing reached it over the network.
    EXPECT_EQ(server_.totalHits(), 0);
    EXPECT_EQ(NetProbe::answers, 1) << "the caller still hears back";
    // A request turned down offline still leaves its one trace line, with the reason given in
    // outcome in place of "ok".
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0]["outcome"].get<std::string>().find("offline"), std::string::npos);
}

}  // namespace
