// The scripted plug-in of headless runs (--plugin-script): its file format, and a run that
// shows a page in the in-app web view (--web-page) whose store link is caught and handed to
// the parental gate while its back link closes it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "runner/headless_runner.h"
#include "runner/plugin_script.h"
#include "runner/web_page_preview.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

using Kind = platform_plugin::PluginScriptLine::Kind;

// The input is out of time order on purpose. Of its six text lines the blank one is skipped and
// web_view only sets a flag, which leaves four timed lines, sorted to 1.5, 2, 2 and 3.
TEST(PluginScript, ReadsEachKindOfLineInTimeOrder) {
    PluginScript script;
    std::string error;
    ASSERT_TRUE(
        parsePluginScript("{\"t\": 3, \"back\": true}\n"
                          "\n"
                          "{\"t\": 1.5, \"tap\": \"Ok\"}\n"
                          "{\"web_view\": false}\n"
                          "{\"t\": 2, \"link\": \"http://127.0.0.1/a\"}\n"
                          "{\"t\": 2, \"redirect\": \"http://127.0.0.1/b\"}\n",
                          "s", script, error))
        << error;
    EXPECT_FALSE(script.webView);
    ASSERT_EQ(script.lines.size(), 4u);
    EXPECT_EQ(script.lines[0].kind, Kind::Answer);
    EXPECT_EQ(script.lines[0].text, "Ok");
    // The link and the redirect share t = 2 and must stay in the order they were written; byUser
    // is what tells them apart, as both are navigations.
    EXPECT_EQ(script.lines[1].kind, Kind::Navigation);
    EXPECT_TRUE(script.lines[1].byUser);
    EXPECT_EQ(script.lines[2].kind, Kind::Navigation);
    EXPECT_FALSE(script.lines[2].byUser);
    EXPECT_EQ(script.lines[2].t, 2.0);
    EXPECT_EQ(script.lines[3].kind, Kind::Back);
}

TEST(PluginScript, BadLinesAreNamed) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"not json", "s:1: not a JSON object"},
        {"[1, 2]", "s:1: not a JSON object"},
        {"{\"tap\": \"Ok\"}", "s:1: needs a game time t of 0 or more"},
        {"{\"t\": -1, \"tap\": \"Ok\"}", "s:1: needs a game time t of 0 or more"},
        {"{\"t\": \"1\", \"tap\": \"Ok\"}", "s:1: needs a game time t of 0 or more"},
        {"{\"t\": 1}", "s:1: needs t and one of tap, link, redirect, back"},
        {"{\"t\": 1, \"tap\": \"Ok\", \"link\": \"http://127.0.0.1/\"}",
         "s:1: needs t and one of tap, link, redirect, back"},
        {"{\"t\": 1, \"tap\": \"\"}", "s:1: tap needs a text"},
        {"{\"t\": 1, \"link\": 5}", "s:1: link needs a text"},
        {"{\"t\": 1, \"back\": false}", "s:1: back must be true"},
        {"{\"web_view\": \"no\"}", "s:1: web_view stands alone, true or false"},
        {"{\"t\": 1, \"tap\": \"Ok\"}\n{\"t\": 2, \"jump\": 1}",
         "s:2: needs t and one of tap, link, redirect, back"},
    };
    // A fresh script and error for each case keep one case's result from passing for the next
    // one's.
    for (const Case& c : cases) {
        PluginScript script;
        std::string error;
        EXPECT_FALSE(parsePluginScript(c.text, "s", script, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
    // The brackets stand outside quotes, so this is real nesting, 100 arrays deep and never
    // closed. The parser must report the depth, not merely broken JSON.
    std::string deep = "{\"t\": 1, \"tap\": ";
    for (int k = 0; k < 100; ++k) deep += "[";
    PluginScript script;
    std::string error;
    EXPECT_FALSE(parsePluginScript(deep, "s", script, error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

TEST(WebPagePreview, TellsBackAndStoreLinksFromOthers) {
    struct Case {
        const char* url;
        PreviewNavigation kind;
    };
    // Back needs "back" as the whole last part of the path: a query after it does not matter,
    // while "/background" is an ordinary link. A store link is known by its scheme, its host or
    // its path, so a local address ending in /store/apps/details counts too, which the run below
    // relies on.
    const Case cases[] = {
        {"http://127.0.0.1:8/back", PreviewNavigation::Back},
        {"http://127.0.0.1:8/promo/back?from=page", PreviewNavigation::Back},
        {"http://127.0.0.1:8/background", PreviewNavigation::Follow},
        {"market://details?id=com.x", PreviewNavigation::Store},
        {"https://play.google.com/store/apps/details?id=com.x", PreviewNavigation::Store},
        {"itms-apps://apps.apple.com/app/id1", PreviewNavigation::Store},
        {"http://127.0.0.1:8/store/apps/details?id=com.x", PreviewNavigation::Store},
        {"http://127.0.0.1:8/promo.html", PreviewNavigation::Follow},
    };
    for (const Case& c : cases) EXPECT_EQ(classifyPreviewNavigation(c.url), c.kind) << c.url;
}

class PluginScriptRunTest : public ::testing::Test {
  protected:
    // Runs a three-second offline session on the Home scene in this process and returns its trace.
    // Script, trace and data sit in the fixture's directory, so two runs in one test share the
    // same data directory.
    std::vector<nlohmann::json> run(const std::string& script, const std::string& page,
                                    int expectedStatus = 0) {
        const auto file = dir_.path() / "plugin.jsonl";
        dir_.write("plugin.jsonl", script);
        const auto trace = dir_.path() / "trace.jsonl";
        std::vector<std::string> args = {"--headless",
                                         "--scene",
                                         "Home",
                                         "--seconds",
                                         "3",
                                         "--no-autoplay",
                                         "--offline",
                                         "--plugin-script",
                                         file.string(),
                                         "--trace",
                                         trace.string(),
                                         "--data-dir",
                                         (dir_.path() / "data").string(),
                                         "--quiet"};
        // An empty page leaves the option out altogether, for runs that show no page.
        if (!page.empty()) {
            args.push_back("--web-page");
            args.push_back(page);
        }
        std::ostringstream out;
        // Clears what an earlier run in the same test wrote, so the text checked or printed
        // belongs to this run.
        err_.str("");
        EXPECT_EQ(runMain(args, out, err_), expectedStatus) << err_.str();
        // A run that is expected to fail gives an empty list, and its trace file is not read.
        return expectedStatus == 0 ? tk_test::readTrace(trace) : std::vector<nlohmann::json>{};
    }
    static std::vector<std::string> logs(const std::vector<nlohmann::json>& trace) {
        std::vector<std::string> out;
        for (const auto& l : trace) {
            if (l["ev"] == "log") out.push_back(l["text"].get<std::string>());
        }
        return out;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }

    tk_test::TempDir dir_{"plugin_script_run"};
    std::ostringstream err_;
};

// Both links fall inside the three seconds. The first is an ordinary page and loads; the second is
// caught by its path alone, although it has the same host as the page.
TEST_F(PluginScriptRunTest, StoreLinkIsCaughtAndOnlyTheGateIsAsked) {
    const auto trace =
        run("{\"t\": 1, \"link\": \"http://127.0.0.1:9/more.html\"}\n"
            "{\"t\": 2, \"link\": \"http://127.0.0.1:9/store/apps/details?id=com.x\"}\n",
            "http://127.0.0.1:9/promo.html");
    const auto lines = logs(trace);
    EXPECT_TRUE(has(lines, "plug-in: page http://127.0.0.1:9/more.html loaded"));
    EXPECT_TRUE(has(lines,
                    "web page: store link caught, not opened: "
                    "http://127.0.0.1:9/store/apps/details?id=com.x"));
    EXPECT_TRUE(has(lines, "taken off the screen"));
    bool gateShown = false, opened = false;
    for (const auto& l : trace) {
        // find() == 0 asks for a name that begins with "ParentalGate", so a copy with a suffix
        // counts as well.
        gateShown = gateShown ||
                    (l["ev"] == "spawn" && l["name"].get<std::string>().find("ParentalGate") == 0);
        opened = opened || l["ev"] == "open_url";
    }
    EXPECT_TRUE(gateShown) << "the store link goes to the parental gate";
    EXPECT_FALSE(opened) << "nothing leaves the app without a passed gate";
}

TEST_F(PluginScriptRunTest, BackLinkClosesThePageAndTheSameScriptGivesTheSameRun) {
    const std::string script = "{\"t\": 1.5, \"link\": \"http://127.0.0.1:9/back\"}\n";
    const auto first = run(script, "http://127.0.0.1:9/promo.html");
    EXPECT_TRUE(has(logs(first), "web page: closed by its back link"));
    const auto second = run(script, "http://127.0.0.1:9/promo.html");
    // Compares the parsed traces whole, so a difference in any field of any line, times included,
    // fails the test.
    EXPECT_EQ(first, second);
}

// The page is asked for on the command line, but the script says there is no web view, so the
// session logs that and still ends with status 0.
TEST_F(PluginScriptRunTest, WithoutAWebViewThePageIsNotShown) {
    const auto lines = logs(run("{\"web_view\": false}\n", "http://127.0.0.1:9/promo.html"));
    EXPECT_TRUE(has(lines, "web page: no web view here"));
    EXPECT_FALSE(has(lines, "Redirecting to"));
}

TEST_F(PluginScriptRunTest, AnUnreadableScriptIsABadArgument) {
    // The value after "tap" is missing, so the script does not parse and the run must return 2;
    // the returned list is empty and is ignored.
    run("{\"t\": 1, \"tap\": }\n", "", 2);
    EXPECT_NE(err_.str().find("plugin.jsonl:1: not a JSON object"), std::string::npos)
        << err_.str();
}

}  // namespace
