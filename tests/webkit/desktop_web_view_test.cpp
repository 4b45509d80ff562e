// The desktop plug-in's web view on a real display (ctest runs this under xvfb-run): a page
// from a loopback server is shown through the framework's facade; a link to a "back" address
// and a link to a store address are caught by the redirect function, on the web view's own
// thread, and never reach the server; a page that navigates in a loop, to an unknown scheme,
// never loads or loses its web process is stopped with a log line and the game goes on.
// Without a display, or without the web view's module, the bridge says there is no web view. The
// game binary shows a page over its window and a picture of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"
#include "framework/webview/web_view_manager.h"
#include "platform/plugin/plugin_host_bridge.h"
#include "platform/webkit/desktop_plugin.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unusable_modules.h"

namespace {

using platform_webkit::DesktopPlugin;
using platform_webkit::WebKitView;

constexpr double kShortLoadLimit = 3.0;

std::string page(const std::string& body) {
    return "<html><body style='background:#ffe9a8'><h1>More train games</h1>" + body +
           "</body></html>";
}

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

class DesktopWebView : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
        ASSERT_TRUE(server_.running());
        NorrikPlugin::NorrikPluginConfig::overrideForTests(
            NorrikPlugin::NorrikPluginConfig::defaults());
        plugin_ = std::make_unique<DesktopPlugin>(true, kShortLoadLimit);
        plugin_->placeOver({0, 0, 800, 600});
        bridge_ = std::make_unique<platform_plugin::PluginHostBridge>(*plugin_);
        engine::Platform platform;
        platform.bridge = bridge_.get();
        engine::EngineConfig c;
        c.dataDir = dir_.path();
        e_ = std::make_unique<engine::Engine>(c, platform);
        manager_ = NorrikPlugin::PluginManager::Instance(*e_);
        mainThread_ = std::this_thread::get_id();
    }
    void TearDown() override {
        e_.reset();
        bridge_.reset();
        plugin_.reset();
    }

    // Frames go on (the game never waits) until `done` holds; false after a minute.
    bool frameUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            e_->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        e_->step();  // lines logged on other threads reach the log
        return true;
    }
    WebKitView::State view() { return plugin_->webView().state(); }

    // Opens `path` of the server the way the cross-promotion does: back and store addresses
    // close the view and are not followed; others are.
    void open(const std::string& path) {
        NorrikPlugin::WebView::WebViewManager* wv = manager_->webView();
        ASSERT_TRUE(wv->available());
        wv->loadWebView(
            server_.url(path),
            [this, wv](const std::string& url) -> std::optional<std::string> {
                {
                    std::lock_guard lock(mutex_);
                    asked_.push_back(url);
                }
                if (std::this_thread::get_id() == mainThread_) onMainThread_ = true;
                if (url.find("/back") != std::string::npos ||
                    url.find("/store/") != std::string::npos) {
                    wv->closeWebView();
                    return std::nullopt;
                }
                if (url.find("/redirect-me") != std::string::npos) return answerForRedirect_;
                return url;
            },
            [](const std::string&) {});
        wv->displayWebView();
    }
    bool asked(const std::string& part) {
        std::lock_guard lock(mutex_);
        for (const auto& a : asked_) {
            if (a.find(part) != std::string::npos) return true;
        }
        return false;
    }
    bool loaded(int loads) {
        return frameUntil([&] { return view().loadsFinished >= loads; });
    }
    void click(const char* id) {
        plugin_->webView().runScript(std::string("document.getElementById('") + id + "').click();");
    }

    tk_test::TempDir dir_{"desktop_web_view"};
    tk_test::FaultServer server_;
    std::unique_ptr<DesktopPlugin> plugin_;
    std::unique_ptr<platform_plugin::PluginHostBridge> bridge_;
    std::unique_ptr<engine::Engine> e_;
    NorrikPlugin::PluginManager* manager_ = nullptr;
    std::thread::id mainThread_;
    std::mutex mutex_;
    std::vector<std::string> asked_;
    std::atomic<bool> onMainThread_{false};
    std::optional<std::string> answerForRedirect_;
};

TEST_F(DesktopWebView, APageFromLoopbackIsShownAndItsBackAndStoreLinksAreCaught) {
    server_.serve("/promo.html",
                  page("<a id='store' href='/store/apps/details?id=com.tiddlekin.other'>Store</a>"
                       "<a id='back' href='/back'>Back</a>"),
                  "text/html");
    open("/promo.html");
    ASSERT_TRUE(loaded(1)) << "the page never loaded";
    EXPECT_TRUE(view().shown);
    EXPECT_EQ(view().page, server_.url("/promo.html"));
    EXPECT_EQ(server_.hits("/promo.html"), 1);
    const auto shot = dir_.path() / "page.png";
    std::string error;
    EXPECT_TRUE(plugin_->webView().capture({0, 0, 800, 600}, shot, error)) << error;
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    click("store");
    ASSERT_TRUE(frameUntil([&] { return asked("/store/") && !view().shown; }));
    manager_->webView()->displayWebView();
    ASSERT_TRUE(frameUntil([&] { return view().shown; }));
    EXPECT_EQ(view().page, server_.url("/promo.html")) << "the store link was not followed";
    click("back");
    ASSERT_TRUE(frameUntil([&] { return asked("/back") && !view().shown; }));
    EXPECT_EQ(server_.hits("/store/apps/details"), 0) << "a store link reached the network";
    EXPECT_EQ(server_.hits("/back"), 0);
    EXPECT_FALSE(onMainThread_) << "the redirect function ran on the game loop";
}

TEST_F(DesktopWebView, LoopsAndUnknownSchemesAreNotFollowed) {
    // A page that sends itself on and on: a, b, a, ... by script.
    server_.serve("/a.html", page("<script>location.href='/b.html';</script>"), "text/html");
    server_.serve("/b.html", page("<script>location.href='/a.html';</script>"), "text/html");
    server_.serve("/start.html",
                  page("<a id='redirect' href='/redirect-me'>Somewhere</a>"
                       "<a id='loop' href='/a.html'>Loop</a>"),
                  "text/html");
    engine::LogCapture log;
    open("/start.html");
    ASSERT_TRUE(loaded(1));
    answerForRedirect_ = "market://details?id=com.tiddlekin.other";
    click("redirect");
    ASSERT_TRUE(frameUntil([&] { return asked("/redirect-me"); }));
    ASSERT_TRUE(frameUntil([&] { return log.contains("not followed (not an http address)"); }));

    click("loop");
    ASSERT_TRUE(
        frameUntil([&] { return log.contains("not followed (the page navigates in a loop)"); }));
    EXPECT_EQ(server_.hits("/a.html"), 1);
    EXPECT_EQ(server_.hits("/b.html"), 1);
    EXPECT_EQ(server_.hits("/redirect-me"), 0);
}

TEST_F(DesktopWebView, APageThatNeverLoadsIsTakenOffTheScreen) {
    engine::LogCapture log;
    open(tk_test::FaultServer::kStall);
    ASSERT_TRUE(frameUntil([&] { return view().loadsAbandoned >= 1; }));
    EXPECT_FALSE(view().shown);
    EXPECT_TRUE(log.contains("did not load in"));
    server_.release();
}

TEST_F(DesktopWebView, ACrashedWebProcessClosesTheViewAndTheNextPageLoads) {
    server_.serve("/promo.html", page(""), "text/html");
    server_.serve("/again.html", page("<p>again</p>"), "text/html");
    engine::LogCapture log;
    open("/promo.html");
    ASSERT_TRUE(loaded(1));
    plugin_->webView().terminateWebProcess();
    ASSERT_TRUE(frameUntil([&] { return view().loadsAbandoned >= 1; }));
    EXPECT_FALSE(view().shown);
    EXPECT_TRUE(log.contains("web process"));
    open("/again.html");
    ASSERT_TRUE(loaded(2));
    EXPECT_TRUE(view().shown);
}

// Run by ctest without a display as well.
TEST(NoDisplay, TheBridgeOffersNoWebViewAndTheGameGoesOn) {
    if (haveDisplay()) GTEST_SKIP() << "a display is there";
    {
        DesktopPlugin plugin(/*hasDisplay=*/false);
        platform_plugin::PluginHostBridge bridge(plugin);
        EXPECT_FALSE(bridge.offers(engine::NativeBridge::kWebView));
    }
    // A display that is not there after all: the first page finds out, says so, and the web
    // view is not offered again.
    engine::LogCapture log;
    DesktopPlugin plugin(/*hasDisplay=*/true);
    platform_plugin::PluginHostBridge bridge(plugin);
    bool closed = false;
    plugin.loadPage("http://127.0.0.1:1/promo.html", true,
                    [](const std::string& u) { return std::optional<std::string>(u); });
    plugin.displayPage();
    plugin.closePage([&](std::int32_t) { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(log.contains("web view unavailable: no display"));
    EXPECT_FALSE(bridge.offers(engine::NativeBridge::kWebView));
    std::string error;
    EXPECT_FALSE(plugin.webView().capture({0, 0, 10, 10}, "/nonexistent/x.png", error));
    EXPECT_FALSE(error.empty());
}

// The web view's module missing, not a module or not ours: one line says why, no page opens, a
// close is answered at once, and the web view is not offered again. Run with and without a
// display: the module is looked for before the display.
TEST(MissingModule, NoWebViewAndOneLineSayingWhy) {
    tk_test::TempDir dir("web_view_module");
    const auto cases = tk_test::unusableModules(
        dir.path(), "libtk_webkit_view.so",
        std::filesystem::path(TK_BINARY_DIR) / "libtk_ffmpeg_video.so", "tk_webkit_make_page_view");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        DesktopPlugin plugin(/*hasDisplay=*/true, kShortLoadLimit, c.files);
        platform_plugin::PluginHostBridge bridge(plugin);
        EXPECT_TRUE(bridge.offers(engine::NativeBridge::kWebView)) << "offered until tried";
        bool closed = false;
        plugin.loadPage("http://127.0.0.1:1/promo.html", true,
                        [](const std::string& u) { return std::optional<std::string>(u); });
        plugin.displayPage();
        plugin.closePage([&](std::int32_t) { closed = true; });
        EXPECT_TRUE(closed);
        EXPECT_EQ(log.count("web view unavailable: the web view module libtk_webkit_view.so "
                            "cannot be used"),
                  1);
        EXPECT_TRUE(log.contains(c.why));
        EXPECT_FALSE(bridge.offers(engine::NativeBridge::kWebView));
        plugin.loadPage("http://127.0.0.1:1/again.html", true, {});
        EXPECT_EQ(log.count("web view unavailable"), 1) << "said once";
        EXPECT_EQ(plugin.webView().state().loadsFinished, 0);
        std::string error;
        EXPECT_FALSE(plugin.webView().capture({0, 0, 10, 10}, dir.path() / "x.png", error));
        EXPECT_NE(error.find("libtk_webkit_view.so"), std::string::npos) << error;
    }
}

}  // namespace

// The game binary in its window with a page over it: the page's store link is caught and goes
// to the parental gate, and the display's picture shows the page over the game.
namespace {

TEST(WindowWebPage, StoreLinkOfAPageOverTheGameGoesToTheGateAndNeverToTheNetwork) {
    if (!haveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
    tk_test::FaultServer server;
    server.serve("/promo.html",
                 page("<a id='store' href='/store/apps/details?id=com.tiddlekin.other'>Store</a>"
                      "<script>setTimeout(function() {"
                      " document.getElementById('store').click(); }, 2500);</script>"),
                 "text/html");
    tk_test::TempDir dir("window_web_page");
    const auto trace = dir.path() / "trace.jsonl";
    const auto shot = dir.path() / "page.png";
    const std::string cmd = "SDL_AUDIODRIVER=dummy '" + std::string(TK_BINARY_DIR) +
                            "/tiddlekin-train' --scene TrainS1 --seconds 5 --seed 3 --web-page '" +
                            server.url("/promo.html") + "' --screenshot '" + shot.string() +
                            "' --at 1.5 --trace '" + trace.string() + "' --data-dir '" +
                            (dir.path() / "data").string() + "' --quiet > '" +
                            (dir.path() / "run.log").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    std::ifstream in(trace);
    bool caught = false, gate = false, opened = false;
    for (std::string line; std::getline(in, line);) {
        caught = caught || line.find("store link caught, not opened") != std::string::npos;
        gate = gate || (line.find("\"spawn\"") != std::string::npos &&
                        line.find("ParentalGate") != std::string::npos);
        opened = opened || line.find("\"open_url\"") != std::string::npos;
    }
    EXPECT_TRUE(caught);
    EXPECT_TRUE(gate) << "the store link goes to the parental gate";
    EXPECT_FALSE(opened);
    EXPECT_EQ(server.hits("/promo.html"), 1);
    EXPECT_EQ(server.hits("/store/apps/details"), 0) << "a store link reached the network";
}

}  // namespace
