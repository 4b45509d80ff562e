// The framework's dialog and web-view facades over the desktop/headless plug-in bridge, with
// the scripted plug-in answering: answers arrive on the plug-in's own thread, navigations pass
// the redirect function first, and a device without a web view says so.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/webview/web_view_manager.h"
#include "platform/plugin/plugin_host_bridge.h"
#include "platform/plugin/scripted_plugin.h"
#include "tests/support/temp_dir.h"

namespace {

using platform_plugin::PluginHostBridge;
using platform_plugin::PluginScriptLine;
using platform_plugin::ScriptedPlugin;
using Kind = PluginScriptLine::Kind;

// A scripted press of a dialog button at time t, named by its label. The script's time moves only
// when a test calls advance().
PluginScriptLine tap(double t, std::string button) {
    return {t, Kind::Answer, std::move(button), true};
}
// A navigation the user caused by tapping. The final true starts a new chain of hops, so links
// like this are not taken for a loop.
PluginScriptLine link(double t, std::string url) {
    return {t, Kind::Navigation, std::move(url), true};
}
// A navigation the page makes without a tap. The final false adds it to the current chain, where a
// repeated address is stopped.
PluginScriptLine byItself(double t, std::string url) {
    return {t, Kind::Navigation, std::move(url), false};
}

// Runs the real framework facades on a real engine, with only the plug-in's behaviour scripted. A
// test calls open() with its script, makes its requests, then moves time on with at(). The engine
// uses the bridge through a raw pointer and the bridge refers to the plug-in, so they are built in
// the order plug-in, bridge, engine and taken down in reverse.
class PluginBridgeTest : public ::testing::Test {
  protected:
    void open(std::vector<PluginScriptLine> script, bool withWebView = true) {
        NorrikPlugin::NorrikPluginConfig::overrideForTests(
            NorrikPlugin::NorrikPluginConfig::defaults());
        // If open() is called again, the old engine and bridge must go before plugin_ is replaced,
        // because they still refer to the old plug-in.
        e_.reset();
        bridge_.reset();
        plugin_ = std::make_unique<ScriptedPlugin>(std::move(script), withWebView);
        bridge_ = std::make_unique<PluginHostBridge>(*plugin_);
        engine::Platform platform;
        platform.bridge = bridge_.get();
        engine::EngineConfig c;
        c.dataDir = dir_.path();
        e_ = std::make_unique<engine::Engine>(c, platform);
        // The manager belongs to this engine's launch, so the pointer is fetched anew for each
        // engine and must not be used after e_ is reset.
        manager_ = NorrikPlugin::PluginManager::Instance(*e_);
        ASSERT_NE(manager_, nullptr);
        // Callbacks compare their own thread with this one to show that they did not run on the
        // game loop.
        mainThread_ = std::this_thread::get_id();
    }
    void TearDown() override {
        // Users go before what they use: the engine holds the bridge's address and the bridge
        // refers to the plug-in, whose thread may call back until it is gone.
        e_.reset();
        bridge_.reset();
        plugin_.reset();
    }
    // The plug-in's lines up to `t`, then a frame (lines logged on its thread reach the log).
    void at(double t) {
        // The tests read what callbacks recorded straight after this, without a lock, so they rely
        // on advance() returning only once the lines due have been played.
        plugin_->advance(t);
        e_->step();
    }
    NorrikPlugin::WebView::WebViewManager& webView() { return *manager_->webView(); }

    // A redirect function that records where it ran and answers from `answers` (else allows).
    NorrikPlugin::WebView::AndroidWV::Redirect recordingRedirect() {
        return [this](const std::string& url) -> std::optional<std::string> {
            asked_.push_back(url);
            // Once false it stays false, so a single call on the main thread is enough to fail the
            // test's final check, however many others ran elsewhere.
            offMain_ = offMain_ && std::this_thread::get_id() != mainThread_;
            const auto it = answers_.find(url);
            // An entry holding nullopt is a refusal and is returned as such; only an address with
            // no entry at all falls through to being allowed.
            if (it != answers_.end()) return it->second;
            return url;
        };
    }

    tk_test::TempDir dir_{"plugin_bridge"};
    std::unique_ptr<ScriptedPlugin> plugin_;
    std::unique_ptr<PluginHostBridge> bridge_;
    std::unique_ptr<engine::Engine> e_;
    NorrikPlugin::PluginManager* manager_ = nullptr;
    std::thread::id mainThread_;
    std::vector<std::string> asked_;
    // Starts true and so stays true if the redirect function never runs; it means something only
    // together with a check of asked_.
    bool offMain_ = true;
    // The redirect function reads this on the plug-in's thread, so a test fills it before the page
    // is loaded.
    std::map<std::string, std::optional<std::string>> answers_;
};

// The script presses "Later" at 1.0. The step to 0.5 shows that opening the dialog does not answer
// it; the step to 1.0 brings exactly one answer and removes the dialog.
TEST_F(PluginBridgeTest, DialogButtonsAreReportedOnThePluginThread) {
    open({tap(1.0, "Later")});
    std::vector<std::string> heard;
    bool offMain = false;
    manager_->ui()->showDialog("Rate us", "Do you like the train?", {"Now", "Later"},
                               [&](const std::string& button) {
                                   heard.push_back(button);
                                   offMain = std::this_thread::get_id() != mainThread_;
                               });
    // Kept as a value, so these checks look at one moment even though the dialog is gone from the
    // plug-in's view later.
    const ScriptedPlugin::View shown = plugin_->view();
    ASSERT_EQ(shown.dialogs.size(), 1u);
    EXPECT_EQ(shown.dialogs[0].operation, "showDialog");
    EXPECT_EQ(shown.dialogs[0].title, "Rate us");
    EXPECT_EQ(shown.dialogs[0].message, "Do you like the train?");
    EXPECT_EQ(shown.dialogs[0].buttons, (std::vector<std::string>{"Now", "Later"}));
    at(0.5);
    EXPECT_TRUE(heard.empty()) << "nothing before the tap";
    at(1.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"Later"}));
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(plugin_->view().dialogs.empty());
}

// Two dialogs are open at once, and a single step to 2.0 plays both presses, so the answers must
// arrive in the order of the script's times.
TEST_F(PluginBridgeTest, ConsentDialogsNameTheirAddressesAndReportTheChoice) {
    open({tap(1.0, "Accept"), tap(2.0, "Decline")});
    std::vector<std::string> heard;
    auto record = [&](const std::string& b) { heard.push_back(b); };
    manager_->ui()->showConsentDialog("https://example.invalid/terms",
                                      "https://example.invalid/privacy", record);
    manager_->ui()->showConsentUpdateDialog("https://example.invalid/privacy", "updated", record);
    const ScriptedPlugin::View shown = plugin_->view();
    ASSERT_EQ(shown.dialogs.size(), 2u);
    // The addresses are looked for inside the message because the dialog has no separate field for
    // them; the wording around them is left open.
    EXPECT_NE(shown.dialogs[0].message.find("https://example.invalid/terms"), std::string::npos);
    EXPECT_NE(shown.dialogs[0].message.find("https://example.invalid/privacy"), std::string::npos);
    EXPECT_EQ(shown.dialogs[1].operation, "showConsentUpdateDialog");
    EXPECT_NE(shown.dialogs[1].message.find("updated"), std::string::npos);
    at(2.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"Accept", "Decline"}));
}

// A press that matches none of the labels must neither call the callback nor close the dialog,
// which stays open for a real answer.
TEST_F(PluginBridgeTest, TapOnAButtonTheDialogLacksChangesNothing) {
    open({tap(1.0, "Maybe"), tap(1.5, "Nobody")});
    int heard = 0;
    engine::LogCapture log;
    manager_->ui()->showDialog("Title", "Message", {"Yes", "No"},
                               [&](const std::string&) { ++heard; });
    at(1.0);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(plugin_->view().dialogs.size(), 1u);
    // The line is logged on the plug-in's thread and reaches the capture through the engine step
    // that at() makes after advancing.
    EXPECT_TRUE(log.contains("the dialog has no button Maybe (it has Yes, No)"));
}

// Four tapped links cover the four outcomes: allowed as it is, declined, replaced by another
// address, and replaced by something a web view may not follow.
TEST_F(PluginBridgeTest, EveryNavigationAsksTheRedirectFunctionFirst) {
    open({link(1.0, "http://127.0.0.1:1/next"), link(2.0, "http://127.0.0.1:1/declined"),
          link(3.0, "http://127.0.0.1:1/moved"), link(4.0, "http://127.0.0.1:1/elsewhere")});
    answers_["http://127.0.0.1:1/declined"] = std::nullopt;
    answers_["http://127.0.0.1:1/moved"] = "http://127.0.0.1:1/new-home";
    answers_["http://127.0.0.1:1/elsewhere"] = "tel:12345";
    webView().loadWebView("http://127.0.0.1:1/promo", recordingRedirect(),
                          [](const std::string&) {});
    // Loading and showing are separate requests: the page is set as soon as loadWebView() returns,
    // but stays out of sight until displayWebView().
    EXPECT_EQ(plugin_->view().page, "http://127.0.0.1:1/promo");
    EXPECT_FALSE(plugin_->view().pageShown) << "loaded without being shown";
    webView().displayWebView();
    EXPECT_TRUE(plugin_->view().pageShown);

    struct Step {
        double t;
        const char* page;  // where the page is afterwards
    };
    // A navigation that isn't followed leaves the previous page in place, so the page after 2.0 is
    // that of 1.0, and the page after 4.0 is that of 3.0.
    const Step steps[] = {{1.0, "http://127.0.0.1:1/next"},
                          {2.0, "http://127.0.0.1:1/next"},  // a null answer is not followed
                          {3.0, "http://127.0.0.1:1/new-home"},
                          {4.0, "http://127.0.0.1:1/new-home"}};  // not an http address
    for (const Step& s : steps) {
        at(s.t);
        EXPECT_EQ(plugin_->view().page, s.page) << "at " << s.t;
    }
    // The first load is asked about too, which makes five questions for four links. The
    // replacements /new-home and tel:12345 are missing from the list: an answer is not put to the
    // function again.
    EXPECT_EQ(asked_,
              (std::vector<std::string>{"http://127.0.0.1:1/promo", "http://127.0.0.1:1/next",
                                        "http://127.0.0.1:1/declined", "http://127.0.0.1:1/moved",
                                        "http://127.0.0.1:1/elsewhere"}));
    EXPECT_TRUE(offMain_) << "the redirect function ran on the game loop";
    webView().closeWebView();
    EXPECT_FALSE(plugin_->view().pageShown);
}

TEST_F(PluginBridgeTest, APageNavigatingByItselfInALoopIsStopped) {
    std::vector<PluginScriptLine> script;
    // Twenty hops alternate between a and b from 1.0 to 2.9, none of them tapped, so they all
    // belong to one chain. The single step to 5.0 plays the whole script.
    for (int k = 0; k < 20; ++k) {
        script.push_back(
            byItself(1.0 + k * 0.1, k % 2 == 0 ? "http://127.0.0.1:1/a" : "http://127.0.0.1:1/b"));
    }
    open(std::move(script));
    engine::LogCapture log;
    webView().loadWebView("http://127.0.0.1:1/start", recordingRedirect(),
                          [](const std::string&) {});
    at(5.0);
    EXPECT_TRUE(log.contains("not followed (the page navigates in a loop)"));
    // Start, a, b; then a again closes the loop and nothing more is followed.
    EXPECT_EQ(plugin_->view().page, "http://127.0.0.1:1/b");
}

// Only the web view is lacking: dialogs are still offered. Requests for a page are then answered
// with a log line, and the redirect function isn't asked, neither for the first address nor for
// the scripted link.
TEST_F(PluginBridgeTest, WithoutAWebViewTheBridgeSaysSoAndNothingIsLoaded) {
    open({link(1.0, "http://127.0.0.1:1/next")}, /*withWebView=*/false);
    engine::LogCapture log;
    EXPECT_FALSE(bridge_->offers(engine::NativeBridge::kWebView));
    EXPECT_TRUE(bridge_->offers(engine::NativeBridge::kDialogs));
    EXPECT_FALSE(webView().available());
    webView().loadWebView("http://127.0.0.1:1/promo", recordingRedirect(),
                          [](const std::string&) {});
    webView().displayWebView();
    at(1.0);
    EXPECT_TRUE(log.contains(PluginHostBridge::kNoWebView));
    EXPECT_TRUE(plugin_->view().page.empty());
    EXPECT_TRUE(asked_.empty());
}

TEST_F(PluginBridgeTest, CloseBrowserViewAnswersWithAResultCode) {
    open({});
    // An optional tells "no answer came" from the answer 0; a plain int starting at 0 would pass
    // without any callback.
    std::optional<int> result;
    webView().webView.closeWebView([&](std::int32_t r) { result = r; });
    at(0.1);
    EXPECT_EQ(result, 0);
}

}  // namespace

// The bridge's own side of the contract, without the framework.
namespace {

using engine::NativeKind;
using engine::NativeObjectArg;
using engine::NativeRef;
using engine::NativeValue;

// Calls the bridge the way the framework would, by class, method and argument kinds, but without
// an engine. This shows which calls the bridge itself accepts or refuses.
class HostBridgeContractTest : public ::testing::Test {
  protected:
    // Gets the plug-in object in the order the contract demands: read the current activity from
    // the player class, store it in mainActivity, then ask for the instance. Without the stored
    // activity getInstance fails.
    NativeRef plugin() {
        const NativeRef cls = bridge_.findClass("com.norrik.nubrix.NorrikPlugin");
        const NativeRef player = bridge_.findClass("com.tiddlekin.engine.Player");
        const auto activity = bridge_.getStaticField(player, "currentActivity", NativeKind::Object,
                                                     "android.app.Activity");
        EXPECT_TRUE(bridge_.setStaticField(cls, "mainActivity", activity.value).ok());
        const auto made = bridge_.callStatic(cls, "getInstance", NativeKind::Object, {},
                                             "com.norrik.nubrix.NorrikPlugin");
        EXPECT_TRUE(made.ok()) << made.error;
        return std::get<NativeObjectArg>(made.value).object;
    }

    // Declared before bridge_, which refers to it, so that it is built first and destroyed last.
    // Its one line is a tapped link to /b at 1.0.
    ScriptedPlugin scripted_{{link(1.0, "http://127.0.0.1:1/b")}};
    PluginHostBridge bridge_{scripted_};
};

TEST_F(HostBridgeContractTest, OnlyThePluginContractIsThere) {
    EXPECT_FALSE(bridge_.findClass("com.example.Other"));
    const NativeRef cls = bridge_.findClass("com.norrik.nubrix.NorrikPlugin");
    // This has to run before plugin() below, which stores the activity and would make the call
    // succeed.
    EXPECT_FALSE(bridge_.callStatic(cls, "getInstance", NativeKind::Object, {}, {}).ok())
        << "the plug-in needs its activity first";
    EXPECT_FALSE(bridge_.createCallback(
        "com.example.Listener",
        [](std::string_view, std::span<const NativeValue>) { return NativeValue{}; }));
    const NativeRef object = plugin();
    const NativeRef alert = bridge_.createCallback(
        "com.norrik.nubrix.AlertViewCallback",
        [](std::string_view, std::span<const NativeValue>) { return NativeValue{}; });
    // The argument carries its class name along with the reference; the bridge needs it to tell an
    // alert callback from a web-view one.
    const NativeValue alertArg = NativeObjectArg{alert, "com.norrik.nubrix.AlertViewCallback"};
    struct Case {
        const char* name;
        const char* method;
        std::vector<NativeValue> arguments;
        NativeKind returns;
        bool ok;
    };
    // Only the second row is accepted; each of the others breaks one rule. The number and kinds of
    // the arguments, the callback's class and the kind of result must all match: the text "0" does
    // not pass for the integer 0, and title, message and button label have to share one array.
    const std::vector<Case> cases = {
        {"three strings, not one array",
         "showDialog",
         {std::string("t"), std::string("m"), std::string("b"), alertArg},
         NativeKind::Void,
         false},
        {"one array and the callback",
         "showDialog",
         {std::vector<std::string>{"t", "m", "b"}, alertArg},
         NativeKind::Void,
         true},
        {"no callback",
         "showDialog",
         {std::vector<std::string>{"t", "m", "b"}},
         NativeKind::Void,
         false},
        {"a result asked of a void method",
         "showDialog",
         {std::vector<std::string>{"t", "m", "b"}, alertArg},
         NativeKind::String,
         false},
        {"the pixel value as a string",
         "loadWebView",
         {std::string("http://127.0.0.1:1/"), std::string("0"), alertArg},
         NativeKind::Void,
         false},
        {"an alert callback where a web-view one belongs",
         "loadWebView",
         {std::string("http://127.0.0.1:1/"), std::int32_t{0}, alertArg},
         NativeKind::Void,
         false},
        {"arguments to a method that takes none",
         "displayWebView",
         {std::int32_t{1}},
         NativeKind::Void,
         false},
        {"a method the plug-in lacks", "shareScreen", {}, NativeKind::Void, false},
    };
    for (const Case& c : cases) {
        const auto result = bridge_.call(object, c.method, c.returns, c.arguments, {});
        EXPECT_EQ(result.ok(), c.ok) << c.name << ": " << result.error;
    }
}

// Follows one web-view callback through its life: it answers while it is live, and after release()
// it neither decides a navigation nor serves as an argument.
TEST_F(HostBridgeContractTest, AReleasedCallbackAnswersNothing) {
    const NativeRef object = plugin();
    int calls = 0;
    const NativeRef cb = bridge_.createCallback(
        "com.norrik.nubrix.WebViewCallback",
        [&](std::string_view, std::span<const NativeValue> args) -> NativeValue {
            ++calls;
            // Returning the address it was given allows the load, so the first page appears. Later
            // refusals therefore come from the release and not from this answer.
            return args[0];
        });
    const NativeValue cbArg = NativeObjectArg{cb, "com.norrik.nubrix.WebViewCallback"};
    ASSERT_TRUE(bridge_
                    .call(object, "loadWebView", NativeKind::Void,
                          std::vector<NativeValue>{std::string("http://127.0.0.1:1/a"),
                                                   std::int32_t{0}, cbArg},
                          {})
                    .ok());
    EXPECT_EQ(scripted_.view().page, "http://127.0.0.1:1/a");
    EXPECT_EQ(bridge_.liveCallbacks(), 1u);
    bridge_.release(cb);
    EXPECT_EQ(bridge_.liveCallbacks(), 0u);
    // The page navigates: the released callback answers null, so the page stays.
    scripted_.advance(1.0);
    EXPECT_EQ(scripted_.view().page, "http://127.0.0.1:1/a");
    // And a released callback is no argument for a new request.
    EXPECT_FALSE(bridge_
                     .call(object, "loadWebView", NativeKind::Void,
                           std::vector<NativeValue>{std::string("http://127.0.0.1:1/c"),
                                                    std::int32_t{0}, cbArg},
                           {})
                     .ok());
    // The one call is for the first load of /a. Neither the link to /b nor the refused request for
    // /c reached the function after its release.
    EXPECT_EQ(calls, 1);
}

}  // namespace
